CREATE TABLE broken (
       id integer NOT NULL,
       PRIMARY KEY (id;
