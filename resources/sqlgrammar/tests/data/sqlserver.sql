/* Generated schema: orders */
use sales
go

CREATE TABLE CUSTOMER (
       customer_id          int NOT NULL,
       customer_name        varchar(40) NOT NULL,
       credit_limit         money NULL DEFAULT 0,
       created              datetime NOT NULL DEFAULT getdate(),
       rowversion_col       timestamp NULL,
       CONSTRAINT XPKCUSTOMER PRIMARY KEY CLUSTERED (customer_id ASC)
)
go

CREATE TABLE ORDERS (
       order_id             numeric(10,0) IDENTITY,
       customer_id          int NOT NULL,
       order_date           smalldatetime NOT NULL,
       status               char(1) NOT NULL DEFAULT 'N'
                                 CHECK (status IN ('N', 'S', 'C')),
       amount               decimal(15,2) NULL,
       PRIMARY KEY NONCLUSTERED (order_id),
       FOREIGN KEY (customer_id) REFERENCES CUSTOMER (customer_id)
)
go

CREATE UNIQUE INDEX XAK1ORDERS ON ORDERS (customer_id, order_date DESC)
go

exec sp_bindrule 'status_rule', 'ORDERS.status'
go
sp_primarykey ORDERS, order_id
go

create trigger tD_CUSTOMER on CUSTOMER for DELETE as
/* Kadmo Builtin 1997-01-01 */
begin
  declare  @numrows  int,
           @errno    int,
           @errmsg   varchar(255)
  select @numrows = @@rowcount
  /* CUSTOMER places ORDERS ON PARENT DELETE RESTRICT */
  if exists (
    select * from deleted,ORDERS
    where
      ORDERS.customer_id = deleted.customer_id
  )
  begin
    select @errno  = 30001,
           @errmsg = 'Cannot DELETE CUSTOMER because ORDERS exists.'
    goto error
  end
  return
error:
    raiserror @errno @errmsg
    rollback transaction
end
go

create trigger tU_ORDERS on ORDERS for UPDATE as
begin
  declare @numrows int, @nullcnt int, @validcnt int, @errno int, @errmsg varchar(255)
  select @numrows = @@rowcount
  if update(customer_id)
  begin
    select @nullcnt = 0
    select @validcnt = count(*)
      from inserted,CUSTOMER
        where
          inserted.customer_id = CUSTOMER.customer_id
    if @validcnt + @nullcnt != @numrows
    begin
      select @errno  = 30007,
             @errmsg = 'Cannot UPDATE ORDERS because CUSTOMER does not exist.'
      goto error
    end
  end
  update ORDERS
    set status = 'S'
    from ORDERS, inserted
    where ORDERS.order_id = inserted.order_id and inserted.amount > 1000
  return
error:
    raiserror @errno @errmsg
    rollback transaction
end
go

CREATE VIEW BIG_ORDERS (order_id, customer_name, amount) AS
  SELECT o.order_id, c.customer_name, o.amount
    FROM ORDERS o, CUSTOMER c
    WHERE o.customer_id = c.customer_id AND o.amount BETWEEN 1000 AND 99999
go

GRANT SELECT, INSERT, UPDATE ON ORDERS TO clerk, manager
go
DROP INDEX ORDERS.XAK1ORDERS
go
DROP TABLE old_orders
go
