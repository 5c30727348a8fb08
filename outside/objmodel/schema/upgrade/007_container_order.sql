-- A unit's objects are read in the order depth, container, sequence, id: containers still come
-- first (by depth), and each container's objects come together and in their sequence. Ordered by
-- depth, sequence and id alone, the rows of one pass were an entity's first attributes, then
-- every entity's second ones, and so on: each row sought far from the one before it in the
-- object table, and a loaded model's objects were laid out and looked up in that strided order.
-- The objects of one container are mostly made together, so in the new order a load reads the
-- table's rows one after another.
DROP INDEX IF EXISTS qv_object_unit;
CREATE INDEX IF NOT EXISTS qv_object_unit ON qv_object (unit_id, depth, container_id, seq, id);
DROP INDEX IF EXISTS qv_object_unit_class;
CREATE INDEX IF NOT EXISTS qv_object_unit_class
  ON qv_object (unit_id, class_id, depth, container_id, seq, id);
