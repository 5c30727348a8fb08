-- The master database: the registry of repositories.
CREATE TABLE IF NOT EXISTS qvm_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS qvm_repository (repo_id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,
  location TEXT NOT NULL, index_space TEXT, role_name TEXT, owner_login TEXT NOT NULL,
  created_at BIGINT NOT NULL);
