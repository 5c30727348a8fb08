-- Writers of different models no longer wait for each other's end. A transaction's change number
-- comes from a sequence, which never waits (a reader stops below every number still held, see
-- store/store.h, Counters::Change), and a transaction's object ids from the first of eight counter
-- rows that no other transaction holds, each with a range of ids of its own: "object" keeps the
-- ids below 2^28 it handed out so far, "object.1" to "object.7" start at k * 2^28. A repository
-- whose ids went past 2^28 already keeps the one row.
CREATE SEQUENCE IF NOT EXISTS qv_change_seq AS BIGINT MINVALUE 1 CACHE 1;
SELECT setval('qv_change_seq', GREATEST((SELECT next_value FROM qv_counter WHERE name = 'change'),
  (SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM qv_change_seq)), false);
GRANT USAGE, SELECT ON SEQUENCE qv_change_seq TO PUBLIC;
INSERT INTO qv_counter (name, next_value)
  SELECT 'object.' || k, k * CAST(268435456 AS BIGINT) FROM generate_series(1, 7) k
  WHERE (SELECT next_value FROM qv_counter WHERE name = 'object') < 268435456
    AND (SELECT COALESCE(MAX(id), 0) FROM qv_object) < 268435456
    AND NOT EXISTS (SELECT 1 FROM qv_counter WHERE name = 'object.' || k);
