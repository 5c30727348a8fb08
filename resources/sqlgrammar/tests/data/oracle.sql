-- Generated schema for a tablespace-based target
CREATE TABLE DEPARTMENT (
       DEPT_NO              NUMBER(4) NOT NULL,
       DEPT_NAME            VARCHAR2(30) NOT NULL,
       BUDGET               NUMBER(12,2) DEFAULT 0 NULL,
       NOTES                LONG NULL,
       CONSTRAINT XPKDEPARTMENT PRIMARY KEY (DEPT_NO)
         USING INDEX TABLESPACE USERS_IDX PCTFREE 10
)
       TABLESPACE USERS
       PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255
       STORAGE (INITIAL 64K NEXT 64K MINEXTENTS 1 MAXEXTENTS UNLIMITED PCTINCREASE 0);

CREATE TABLE EMPLOYEE (
       EMP_NO               NUMBER(6) NOT NULL,
       DEPT_NO              NUMBER(4) NULL,
       LAST_NAME            VARCHAR2(40) NOT NULL,
       HIRED                DATE DEFAULT SYSDATE NOT NULL,
       SALARY               NUMBER(9,2) CHECK (SALARY > 0),
       PHOTO                LONG RAW NULL,
       CONSTRAINT XPKEMPLOYEE PRIMARY KEY (EMP_NO)
);

ALTER TABLE EMPLOYEE
       ADD  ( CONSTRAINT works_in FOREIGN KEY (DEPT_NO)
                             REFERENCES DEPARTMENT ON DELETE SET NULL ) ;

CREATE INDEX XIF1EMPLOYEE ON EMPLOYEE (DEPT_NO ASC) TABLESPACE USERS_IDX;

COMMENT ON TABLE EMPLOYEE IS 'People on the payroll';
COMMENT ON COLUMN EMPLOYEE.SALARY IS 'Monthly, in the local currency';

CREATE SEQUENCE EMP_SEQ START WITH 1000 INCREMENT BY 1;
CREATE PUBLIC SYNONYM EMP FOR SCOTT.EMPLOYEE;

CREATE TABLESPACE USERS_IDX
  DATAFILE '/u02/oradata/idx01.dbf' SIZE 50M
  DEFAULT STORAGE (INITIAL 128K NEXT 128K PCTINCREASE 0)
  ONLINE;

create trigger tD_DEPARTMENT
  after DELETE
  on DEPARTMENT
  for each row
-- Kadmo Builtin 1997-01-01
declare numrows INTEGER;
begin
    -- DEPARTMENT employs EMPLOYEE ON PARENT DELETE SET NULL
    update EMPLOYEE
      set EMPLOYEE.DEPT_NO = NULL
      where EMPLOYEE.DEPT_NO = :old.DEPT_NO;
    if (:old.BUDGET > 0) then
      raise_application_error(-20005, 'Cannot DELETE DEPARTMENT with a budget.');
    end if;
end;
/

create trigger tI_EMPLOYEE
  after INSERT
  on EMPLOYEE
  referencing new as n
  for each row
declare numrows INTEGER;
begin
    select count(*) into numrows
      from DEPARTMENT
      where n.DEPT_NO = DEPARTMENT.DEPT_NO;
    if (numrows = 0 and n.DEPT_NO is not null) then
      raise_application_error(-20002, 'Cannot INSERT EMPLOYEE because DEPARTMENT does not exist.');
    end if;
end;
/

GRANT ALL ON EMPLOYEE TO PUBLIC;
DROP TABLE OLD_EMPLOYEE CASCADE CONSTRAINTS;
