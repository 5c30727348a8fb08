-- The objects of one class in a unit, in load order: a unit's entities, attributes, subject areas
-- and stored displays are read by unit and class in the order depth, seq, id, and a unit's counts
-- by class come from the index alone. With the unit index only, every such read looked up each
-- of the unit's objects in the table for its class (a stored-display query over a unit without
-- displays still read every object of the unit).
CREATE INDEX IF NOT EXISTS qv_object_unit_class ON qv_object (unit_id, class_id, depth, seq, id);
