-- The objects of a class, by container: the repository map reads the libraries, units and
-- subject areas (a handful of rows) by their classes, where it passed over every object row, and
-- a name looked up among a container's objects of one class reads just those. The container
-- comes second so that such a look-up never takes the class alone (all the attributes of the
-- repository) over the container's index.
CREATE INDEX IF NOT EXISTS qv_object_class ON qv_object (class_id, container_id);
