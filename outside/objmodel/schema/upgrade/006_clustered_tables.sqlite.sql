-- SQLite keeps a table's rows in a B-tree by rowid and its declared primary key, unless it is a
-- single INTEGER PRIMARY KEY, in a second B-tree: every look-up by key then searches the key's
-- index and seeks the row by rowid. The tables read by key are rebuilt so that the key is where
-- the rows are: the object's id becomes the rowid, and the property, text, member and feature
-- rows are kept in their key's order (WITHOUT ROWID), so a span of owners' rows is one range of
-- one B-tree. Columns, their types and values, and the secondary indexes stay as they were.
-- Each table is copied into a new one, the old one dropped (with its indexes) and the new one
-- renamed; the step runs in the upgrade's transaction, so an interrupted run leaves the old
-- tables whole and runs again.
CREATE TABLE qv_object_rebuilt (id INTEGER PRIMARY KEY, class_id INTEGER NOT NULL,
  name TEXT NOT NULL, container_id BIGINT NOT NULL DEFAULT 0, unit_id BIGINT NOT NULL DEFAULT 0,
  library_id BIGINT NOT NULL DEFAULT 0, depth INTEGER NOT NULL DEFAULT 0,
  seq INTEGER NOT NULL DEFAULT 0, parent_id BIGINT NOT NULL DEFAULT 0,
  parent_rel INTEGER NOT NULL DEFAULT 0, origin_id BIGINT NOT NULL,
  type_code INTEGER NOT NULL DEFAULT 0, is_template INTEGER NOT NULL DEFAULT 0,
  is_archive INTEGER NOT NULL DEFAULT 0, is_hidden INTEGER NOT NULL DEFAULT 0,
  is_derived INTEGER NOT NULL DEFAULT 0, description TEXT, created_at BIGINT NOT NULL,
  created_by TEXT, updated_at BIGINT, updated_by TEXT, change_seq BIGINT NOT NULL,
  lock_session BIGINT);
INSERT INTO qv_object_rebuilt (id, class_id, name, container_id, unit_id, library_id, depth, seq,
  parent_id, parent_rel, origin_id, type_code, is_template, is_archive, is_hidden, is_derived,
  description, created_at, created_by, updated_at, updated_by, change_seq, lock_session)
  SELECT id, class_id, name, container_id, unit_id, library_id, depth, seq, parent_id,
  parent_rel, origin_id, type_code, is_template, is_archive, is_hidden, is_derived, description,
  created_at, created_by, updated_at, updated_by, change_seq, lock_session FROM qv_object
  ORDER BY id;
DROP TABLE qv_object;
ALTER TABLE qv_object_rebuilt RENAME TO qv_object;
CREATE INDEX qv_object_container ON qv_object (container_id);
CREATE INDEX qv_object_unit ON qv_object (unit_id, depth, seq, id);
CREATE INDEX qv_object_unit_class ON qv_object (unit_id, class_id, depth, seq, id);
CREATE INDEX qv_object_class ON qv_object (class_id, container_id);
CREATE INDEX qv_object_parent ON qv_object (parent_id);
CREATE INDEX qv_object_origin ON qv_object (origin_id);
CREATE INDEX qv_object_library ON qv_object (library_id);
CREATE INDEX qv_object_lock ON qv_object (lock_session);

CREATE TABLE qv_physprop_rebuilt (object_id BIGINT NOT NULL, prop_id INTEGER NOT NULL,
  num_value BIGINT, text_value TEXT, ref_id BIGINT, PRIMARY KEY (object_id, prop_id))
  WITHOUT ROWID;
INSERT INTO qv_physprop_rebuilt (object_id, prop_id, num_value, text_value, ref_id)
  SELECT object_id, prop_id, num_value, text_value, ref_id FROM qv_physprop
  ORDER BY object_id, prop_id;
DROP TABLE qv_physprop;
ALTER TABLE qv_physprop_rebuilt RENAME TO qv_physprop;
CREATE INDEX qv_physprop_ref ON qv_physprop (ref_id);

CREATE TABLE qv_textprop_rebuilt (object_id BIGINT NOT NULL, prop_id INTEGER NOT NULL,
  value TEXT NOT NULL, PRIMARY KEY (object_id, prop_id)) WITHOUT ROWID;
INSERT INTO qv_textprop_rebuilt (object_id, prop_id, value)
  SELECT object_id, prop_id, value FROM qv_textprop ORDER BY object_id, prop_id;
DROP TABLE qv_textprop;
ALTER TABLE qv_textprop_rebuilt RENAME TO qv_textprop;

CREATE TABLE qv_member_rebuilt (sa_id BIGINT NOT NULL, member_id BIGINT NOT NULL,
  PRIMARY KEY (sa_id, member_id)) WITHOUT ROWID;
INSERT INTO qv_member_rebuilt (sa_id, member_id)
  SELECT sa_id, member_id FROM qv_member ORDER BY sa_id, member_id;
DROP TABLE qv_member;
ALTER TABLE qv_member_rebuilt RENAME TO qv_member;
CREATE INDEX qv_member_member ON qv_member (member_id);

CREATE TABLE qv_feature_rebuilt (object_id BIGINT NOT NULL, feature_id INTEGER NOT NULL,
  display_id BIGINT NOT NULL, x1 INTEGER, y1 INTEGER, x2 INTEGER, y2 INTEGER, texts TEXT,
  PRIMARY KEY (object_id, feature_id, display_id)) WITHOUT ROWID;
INSERT INTO qv_feature_rebuilt (object_id, feature_id, display_id, x1, y1, x2, y2, texts)
  SELECT object_id, feature_id, display_id, x1, y1, x2, y2, texts FROM qv_feature
  ORDER BY object_id, feature_id, display_id;
DROP TABLE qv_feature;
ALTER TABLE qv_feature_rebuilt RENAME TO qv_feature;
CREATE INDEX qv_feature_display ON qv_feature (display_id);
