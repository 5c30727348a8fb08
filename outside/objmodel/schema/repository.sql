-- A repository: every table of every phase, created at once so that later phases never migrate.
CREATE TABLE IF NOT EXISTS qv_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS qv_counter (name TEXT PRIMARY KEY, next_value BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS qv_class (class_id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,
  label TEXT NOT NULL, kind INTEGER NOT NULL, is_plugin INTEGER NOT NULL DEFAULT 0,
  unit_class_id INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS qv_property (prop_id INTEGER PRIMARY KEY, name TEXT NOT NULL,
  class_id INTEGER NOT NULL DEFAULT 0, kind INTEGER NOT NULL, UNIQUE (name, class_id));
CREATE TABLE IF NOT EXISTS qv_feature_def (feature_id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS qv_object (id BIGINT PRIMARY KEY, class_id INTEGER NOT NULL,
  name TEXT NOT NULL, container_id BIGINT NOT NULL DEFAULT 0, unit_id BIGINT NOT NULL DEFAULT 0,
  library_id BIGINT NOT NULL DEFAULT 0, depth INTEGER NOT NULL DEFAULT 0,
  seq INTEGER NOT NULL DEFAULT 0, parent_id BIGINT NOT NULL DEFAULT 0,
  parent_rel INTEGER NOT NULL DEFAULT 0, origin_id BIGINT NOT NULL,
  type_code INTEGER NOT NULL DEFAULT 0, is_template INTEGER NOT NULL DEFAULT 0,
  is_archive INTEGER NOT NULL DEFAULT 0, is_hidden INTEGER NOT NULL DEFAULT 0,
  is_derived INTEGER NOT NULL DEFAULT 0, description TEXT, created_at BIGINT NOT NULL,
  created_by TEXT, updated_at BIGINT, updated_by TEXT, change_seq BIGINT NOT NULL,
  lock_session BIGINT);
CREATE INDEX IF NOT EXISTS qv_object_container ON qv_object (container_id);
CREATE INDEX IF NOT EXISTS qv_object_unit ON qv_object (unit_id, depth, seq);
CREATE TABLE IF NOT EXISTS qv_unit (unit_id BIGINT PRIMARY KEY, dbms_id INTEGER NOT NULL,
  client_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS qv_physprop (object_id BIGINT NOT NULL, prop_id INTEGER NOT NULL,
  num_value BIGINT, text_value TEXT, ref_id BIGINT, PRIMARY KEY (object_id, prop_id));
CREATE TABLE IF NOT EXISTS qv_textprop (object_id BIGINT NOT NULL, prop_id INTEGER NOT NULL,
  value TEXT NOT NULL, PRIMARY KEY (object_id, prop_id));
CREATE TABLE IF NOT EXISTS qv_member (sa_id BIGINT NOT NULL, member_id BIGINT NOT NULL,
  PRIMARY KEY (sa_id, member_id));
CREATE TABLE IF NOT EXISTS qv_feature (object_id BIGINT NOT NULL, feature_id INTEGER NOT NULL,
  display_id BIGINT NOT NULL, x1 INTEGER, y1 INTEGER, x2 INTEGER, y2 INTEGER, texts TEXT,
  PRIMARY KEY (object_id, feature_id, display_id));
CREATE TABLE IF NOT EXISTS qv_session (session_id BIGINT PRIMARY KEY, login_id BIGINT NOT NULL,
  login_name TEXT NOT NULL, user_id BIGINT NOT NULL, app_name TEXT NOT NULL,
  started_at BIGINT NOT NULL, connected_at BIGINT NOT NULL,
  trace_on INTEGER NOT NULL DEFAULT 0, timing_on INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS qv_lock (object_id BIGINT NOT NULL, kind TEXT NOT NULL,
  session_id BIGINT NOT NULL, uses INTEGER NOT NULL, locked_at BIGINT NOT NULL,
  PRIMARY KEY (object_id, kind));
CREATE TABLE IF NOT EXISTS qv_access (object_id BIGINT NOT NULL, session_id BIGINT NOT NULL,
  access_mode INTEGER NOT NULL, opened_at BIGINT NOT NULL, PRIMARY KEY (object_id, session_id));
CREATE TABLE IF NOT EXISTS qv_user (user_id BIGINT PRIMARY KEY, login_id BIGINT NOT NULL,
  login_name TEXT NOT NULL, is_admin INTEGER NOT NULL DEFAULT 0,
  is_group INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS qv_profile (profile_id BIGINT PRIMARY KEY,
  is_default INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS qv_perm_type (perm_type_id INTEGER PRIMARY KEY, name TEXT NOT NULL,
  context_kind INTEGER NOT NULL, context_class TEXT NOT NULL, target_class_id INTEGER NOT NULL,
  UNIQUE (name, context_class));
CREATE TABLE IF NOT EXISTS qv_profile_perm (profile_id BIGINT NOT NULL,
  perm_type_id INTEGER NOT NULL, granted INTEGER NOT NULL, PRIMARY KEY (profile_id, perm_type_id));
CREATE TABLE IF NOT EXISTS qv_assignment (object_id BIGINT NOT NULL, user_id BIGINT NOT NULL,
  profile_id BIGINT NOT NULL, PRIMARY KEY (object_id, user_id));
CREATE TABLE IF NOT EXISTS qv_trace (trace_id BIGINT PRIMARY KEY, at BIGINT NOT NULL,
  session_id BIGINT, user_name TEXT, object_id BIGINT, class_id INTEGER, operation TEXT NOT NULL,
  rc INTEGER NOT NULL, detail TEXT);
CREATE TABLE IF NOT EXISTS qv_merge_option (class_id INTEGER NOT NULL,
  option_id INTEGER NOT NULL, name TEXT NOT NULL, is_default INTEGER NOT NULL,
  PRIMARY KEY (class_id, option_id));
