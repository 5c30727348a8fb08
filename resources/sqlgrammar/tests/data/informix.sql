-- Generated schema for an Informix database
CREATE TABLE part (
       part_no              SERIAL NOT NULL,
       description          CHAR(40) NOT NULL,
       price                MONEY(12,2) DEFAULT 0,
       added                DATETIME YEAR TO SECOND,
       shelf_life           INTERVAL DAY TO SECOND,
       picture              BYTE,
       PRIMARY KEY (part_no) CONSTRAINT pk_part
)
       EXTENT SIZE 64 NEXT SIZE 32 LOCK MODE ROW;

CREATE TABLE stock (
       part_no              INTEGER NOT NULL,
       warehouse            SMALLINT NOT NULL,
       quantity             DECIMAL(10,0) NOT NULL,
       PRIMARY KEY (part_no, warehouse),
       FOREIGN KEY (part_no) REFERENCES part ON DELETE CASCADE
);

create procedure pro_raise_error(errno integer, errmsg char(255))
  raise exception errno;
end procedure;

create trigger tD_part delete on part
  referencing old as old_part
  for each row
  (
  delete from stock where stock.part_no = old_part.part_no,
  execute procedure pro_trigger_done()
  );

CREATE UNIQUE INDEX xak_part ON part (description);
