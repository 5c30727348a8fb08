-- A unit's objects are read in the order depth, sequence, id (a load's pages and the diagram's
-- named queries): the unit index holds all four, so neither server sorts a unit's rows.
DROP INDEX IF EXISTS qv_object_unit;
CREATE INDEX IF NOT EXISTS qv_object_unit ON qv_object (unit_id, depth, seq, id);
