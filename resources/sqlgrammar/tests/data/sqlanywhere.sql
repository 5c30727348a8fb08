-- Generated schema for an embedded database
CREATE DBSPACE archive AS 'archive.db';

CREATE TABLE account (
       account_id           integer NOT NULL DEFAULT AUTOINCREMENT,
       owner                char(30) NOT NULL,
       balance              numeric(12,2) NULL,
       opened               timestamp DEFAULT current timestamp,
       notes                long varchar,
       PRIMARY KEY (account_id)
);

CREATE TABLE entry (
       entry_id             integer NOT NULL,
       account_id           integer NOT NULL,
       amount               numeric(12,2) NOT NULL,
       PRIMARY KEY (entry_id),
       FOREIGN KEY fk_account (account_id) REFERENCES account (account_id)
           ON DELETE CASCADE ON UPDATE RESTRICT
);

create trigger tD_account after DELETE on account
referencing old as old_del
for each row
begin
  declare numrows integer;
  if exists (select * from entry where entry.account_id = old_del.account_id) then
    raiserror 30001 'Cannot DELETE account because entry exists.';
  end if;
end;

call sp_who;
