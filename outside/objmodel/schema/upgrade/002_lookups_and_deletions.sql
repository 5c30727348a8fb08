-- Indexes the update engine, snapshots and deletes look rows up by (on PostgreSQL they are moved
-- into the repository's index tablespace after the step).
CREATE INDEX IF NOT EXISTS qv_member_member ON qv_member (member_id);
CREATE INDEX IF NOT EXISTS qv_feature_display ON qv_feature (display_id);
CREATE INDEX IF NOT EXISTS qv_physprop_ref ON qv_physprop (ref_id);
CREATE INDEX IF NOT EXISTS qv_object_parent ON qv_object (parent_id);
CREATE INDEX IF NOT EXISTS qv_object_origin ON qv_object (origin_id);
CREATE INDEX IF NOT EXISTS qv_object_library ON qv_object (library_id);
CREATE INDEX IF NOT EXISTS qv_object_lock ON qv_object (lock_session);
CREATE INDEX IF NOT EXISTS qv_lock_session ON qv_lock (session_id);
CREATE INDEX IF NOT EXISTS qv_access_session ON qv_access (session_id);
-- The deletion log: one row per model object deleted from a unit that stays, with the change
-- number of the deletion, so that a load of modified objects sees what went.
CREATE TABLE IF NOT EXISTS qv_deletion (object_id BIGINT PRIMARY KEY, class_id INTEGER NOT NULL,
  unit_id BIGINT NOT NULL, container_id BIGINT NOT NULL, change_seq BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS qv_deletion_unit ON qv_deletion (unit_id, change_seq);
-- Permission-type ids come from a counter like every other id.
INSERT INTO qv_counter (name, next_value) SELECT 'perm_type', n FROM (SELECT
  COALESCE(MAX(perm_type_id), 0) + 1 AS n FROM qv_perm_type) m WHERE NOT EXISTS (SELECT 1 FROM
  qv_counter WHERE name = 'perm_type');
-- A property of any class has class id 0. The physical "Name" is the object's name, the same
-- value as the "Name" row column: one row (id 1, a physical text) stands for both.
DELETE FROM qv_property WHERE class_id = 65535 AND name = 'Name';
UPDATE qv_property SET kind = 2 WHERE prop_id = 1 AND name = 'Name' AND class_id = 0;
UPDATE qv_property SET class_id = 0 WHERE class_id = 65535;
