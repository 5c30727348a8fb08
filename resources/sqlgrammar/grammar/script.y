/*
 * The SQL script grammar: the statements the data modeller writes for its target systems
 * (tables, columns, keys, indexes, views, triggers, grants, comments, physical storage), one
 * after another, each ended by a semicolon, "go" or a slash line. The token declarations are
 * added by make_tables.py, which numbers the terminals (see tokens.py).
 */
%left K_OR
%left K_AND
%right K_NOT
%nonassoc EQ NE LT GT LE GE K_LIKE K_IN K_BETWEEN K_IS
%left PLUS MINUS CONCAT
%left STAR SLASH
%right UMINUS

%%

script:
	/* empty */
|	script statement_end
|	script statement statement_end
;

statement_end:
	SEMI
|	K_GO
|	SLASH
|	TERMINATOR
;

statement:
	create_table
|	create_index
|	create_view
|	create_trigger
|	create_procedure
|	create_other
|	alter_table
|	drop_statement
|	grant_statement
|	comment_statement
|	use_statement
|	set_statement
|	execute_statement
|	K_COMMIT
|	K_COMMIT K_WORK
|	K_ROLLBACK
;

/* ---- names ---------------------------------------------------------------------------- */

name:
	IDENT
|	QUOTED_IDENT
|	soft_keyword
;

/* Keywords that are also usable as names where no statement could begin. */
soft_keyword:
	K_DATA | K_KEY | K_ACTION | K_NAME | K_TYPE | K_LOCATION | K_OWNER | K_SIZE | K_STATUS
|	K_VALUE | K_ROW | K_FILE
;

qualified_name:
	name
|	name DOT name
|	name DOT name DOT name
|	name DOT DOT name
;

name_list:
	name
|	name_list COMMA name
;

/* ---- CREATE TABLE ----------------------------------------------------------------------- */

create_table:
	K_CREATE table_kind K_TABLE qualified_name LPAREN table_elements RPAREN table_options
;

table_kind:
	/* empty */
|	K_GLOBAL K_TEMPORARY
|	K_TEMPORARY
|	K_FACT
;

table_elements:
	table_element
|	table_elements COMMA table_element
;

table_element:
	column_definition
|	table_constraint
;

column_definition:
	name datatype column_options
;

datatype:
	type_name
|	type_name LPAREN NUMBER RPAREN
|	type_name LPAREN NUMBER COMMA NUMBER RPAREN
|	type_name LPAREN NUMBER RPAREN type_suffix
|	type_name type_suffix
|	K_LONG K_VARCHAR
|	K_LONG K_RAW
|	K_LONG K_BINARY
|	K_LONG
|	K_DOUBLE K_PRECISION
|	K_CHARACTER K_VARYING LPAREN NUMBER RPAREN
|	K_CHAR K_VARYING LPAREN NUMBER RPAREN
|	K_NATIONAL K_CHAR LPAREN NUMBER RPAREN
|	K_NATIONAL K_CHARACTER LPAREN NUMBER RPAREN
|	K_DATETIME datetime_field K_TO datetime_field
|	K_INTERVAL datetime_field K_TO datetime_field
|	K_BLOB K_SUB_TYPE name
|	name
;

type_name:
	K_CHAR | K_CHARACTER | K_VARCHAR | K_VARCHAR2 | K_NCHAR | K_NVARCHAR | K_NVARCHAR2
|	K_INTEGER | K_INT | K_SMALLINT | K_TINYINT | K_BIGINT | K_DECIMAL | K_DEC | K_NUMERIC
|	K_NUMBER | K_FLOAT | K_REAL | K_MONEY | K_SMALLMONEY | K_DATE | K_TIME | K_TIMESTAMP
|	K_DATETIME | K_SMALLDATETIME | K_BIT | K_BINARY | K_VARBINARY | K_IMAGE | K_TEXT | K_RAW
|	K_BLOB | K_CLOB | K_GRAPHIC | K_VARGRAPHIC | K_SERIAL | K_BYTE | K_BOOLEAN | K_ROWID
|	K_SMALLFLOAT | K_INTERVAL | K_SYSNAME
;

type_suffix:
	K_FOR K_BIT K_DATA
|	K_IDENTITY
|	K_IDENTITY LPAREN NUMBER COMMA NUMBER RPAREN
|	K_WITH K_TIME K_ZONE
;

datetime_field:
	K_YEAR | K_MONTH | K_DAY | K_HOUR | K_MINUTE | K_SECOND
|	K_FRACTION
|	K_FRACTION LPAREN NUMBER RPAREN
;

column_options:
	/* empty */
|	column_options column_option
;

column_option:
	K_NULL
|	K_NOT K_NULL
|	K_NOT K_NULL K_WITH K_DEFAULT
|	K_DEFAULT default_value
|	K_IDENTITY
|	K_CONSTRAINT name column_constraint
|	column_constraint
|	K_COLLATE name
;

default_value:
	literal
|	MINUS NUMBER
|	K_NULL
|	K_USER
|	K_CURRENT K_DATE
|	K_CURRENT K_TIME
|	K_CURRENT K_TIMESTAMP
|	K_CURRENT_DATE
|	K_CURRENT_TIMESTAMP
|	K_AUTOINCREMENT
|	function_call
|	name
|	LPAREN expression RPAREN
;

column_constraint:
	K_PRIMARY K_KEY index_kind
|	K_UNIQUE index_kind
|	K_REFERENCES qualified_name opt_column_list referential_actions
|	K_CHECK LPAREN condition RPAREN
;

table_constraint:
	K_CONSTRAINT name constraint_body
|	constraint_body
;

constraint_body:
	K_PRIMARY K_KEY index_kind LPAREN key_columns RPAREN constraint_options
|	K_UNIQUE index_kind LPAREN key_columns RPAREN constraint_options
|	K_FOREIGN K_KEY opt_name LPAREN name_list RPAREN K_REFERENCES qualified_name opt_column_list
		referential_actions
|	K_CHECK LPAREN condition RPAREN
;

opt_name:
	/* empty */
|	name
;

index_kind:
	/* empty */
|	K_CLUSTERED
|	K_NONCLUSTERED
;

constraint_options:
	/* empty */
|	constraint_options K_CONSTRAINT name
|	constraint_options K_USING K_INDEX storage_options
|	constraint_options K_ON name
;

key_columns:
	key_column
|	key_columns COMMA key_column
;

key_column:
	name
|	name K_ASC
|	name K_DESC
;

opt_column_list:
	/* empty */
|	LPAREN name_list RPAREN
;

referential_actions:
	/* empty */
|	referential_actions K_ON K_DELETE referential_action
|	referential_actions K_ON K_UPDATE referential_action
;

referential_action:
	K_CASCADE
|	K_RESTRICT
|	K_SET K_NULL
|	K_SET K_DEFAULT
|	K_NO K_ACTION
;

table_options:
	/* empty */
|	table_options table_option
;

table_option:
	K_ON name
|	K_IN qualified_name
|	K_IN K_DATABASE name
|	K_TABLESPACE name
|	K_PCTFREE NUMBER
|	K_PCTUSED NUMBER
|	K_INITRANS NUMBER
|	K_MAXTRANS NUMBER
|	K_STORAGE LPAREN storage_list RPAREN
|	K_CLUSTER name LPAREN name_list RPAREN
|	K_LOCK K_MODE K_ROW
|	K_LOCK K_MODE K_PAGE
|	K_EXTENT K_SIZE NUMBER
|	K_NEXT K_SIZE NUMBER
|	K_SEGMENT name
|	K_WITH name EQ literal
|	K_AUDIT
|	K_DATA K_CAPTURE K_NONE
|	K_DATA K_CAPTURE K_CHANGES
;

storage_options:
	/* empty */
|	storage_options K_TABLESPACE name
|	storage_options K_PCTFREE NUMBER
|	storage_options K_STORAGE LPAREN storage_list RPAREN
;

storage_list:
	storage_item
|	storage_list storage_item
;

storage_item:
	K_INITIAL size
|	K_NEXT size
|	K_MINEXTENTS NUMBER
|	K_MAXEXTENTS NUMBER
|	K_MAXEXTENTS K_UNLIMITED
|	K_PCTINCREASE NUMBER
|	K_FREELISTS NUMBER
|	K_OPTIMAL size
;

size:
	NUMBER
|	NUMBER name
;

/* ---- CREATE INDEX ------------------------------------------------------------------------ */

create_index:
	K_CREATE index_unique index_kind K_INDEX qualified_name K_ON qualified_name
		LPAREN key_columns RPAREN index_options
;

index_unique:
	/* empty */
|	K_UNIQUE
|	K_DISTINCT
;

index_options:
	/* empty */
|	index_options K_ON name
|	index_options K_IN name
|	index_options K_TABLESPACE name
|	index_options K_PCTFREE NUMBER
|	index_options K_STORAGE LPAREN storage_list RPAREN
|	index_options K_USING K_STOGROUP name
|	index_options K_CLUSTER
|	index_options K_WITH name
|	index_options K_WITH name EQ NUMBER
|	index_options K_COMPRESS
;

/* ---- CREATE VIEW and queries --------------------------------------------------------------- */

create_view:
	K_CREATE K_VIEW qualified_name opt_column_list K_AS query view_check
;

view_check:
	/* empty */
|	K_WITH K_CHECK K_OPTION
;

query:
	select
|	query K_UNION select
|	query K_UNION K_ALL select
;

select:
	K_SELECT select_quantifier select_list K_FROM from_list where group_by having order_by
;

select_quantifier:
	/* empty */
|	K_ALL
|	K_DISTINCT
;

select_list:
	STAR
|	select_items
;

select_items:
	select_item
|	select_items COMMA select_item
;

select_item:
	expression
|	expression name
|	expression K_AS name
|	name DOT STAR
;

from_list:
	table_reference
|	from_list COMMA table_reference
;

table_reference:
	qualified_name
|	qualified_name name
|	qualified_name K_AS name
|	table_reference join_kind K_JOIN qualified_name opt_alias K_ON condition
;

opt_alias:
	/* empty */
|	name
;

join_kind:
	/* empty */
|	K_INNER
|	K_LEFT
|	K_LEFT K_OUTER
|	K_RIGHT
|	K_RIGHT K_OUTER
;

where:
	/* empty */
|	K_WHERE condition
;

group_by:
	/* empty */
|	K_GROUP K_BY expression_list
;

having:
	/* empty */
|	K_HAVING condition
;

order_by:
	/* empty */
|	K_ORDER K_BY key_columns
;

/* ---- conditions and expressions ------------------------------------------------------------ */

condition:
	expression
;

expression:
	primary
|	expression PLUS expression
|	expression MINUS expression
|	expression STAR expression
|	expression SLASH expression
|	expression CONCAT expression
|	MINUS expression %prec UMINUS
|	expression EQ expression
|	expression NE expression
|	expression LT expression
|	expression GT expression
|	expression LE expression
|	expression GE expression
|	expression K_AND expression
|	expression K_OR expression
|	K_NOT expression
|	expression K_LIKE expression
|	expression K_NOT K_LIKE expression %prec K_LIKE
|	expression K_IN LPAREN in_list RPAREN
|	expression K_NOT K_IN LPAREN in_list RPAREN %prec K_IN
|	expression K_BETWEEN primary K_AND primary %prec K_BETWEEN
|	expression K_NOT K_BETWEEN primary K_AND primary %prec K_BETWEEN
|	expression K_IS K_NULL
|	expression K_IS K_NOT K_NULL %prec K_IS
|	K_EXISTS LPAREN query RPAREN
;

in_list:
	expression_list
|	query
;

primary:
	literal
|	qualified_name
|	K_NULL
|	K_USER
|	VARIABLE
|	COLON name
|	COLON name DOT name
|	COLON K_OLD DOT name
|	COLON K_NEW DOT name
|	K_UPDATE LPAREN name RPAREN
|	K_NEW DOT name
|	K_OLD DOT name
|	function_call
|	LPAREN expression RPAREN
|	LPAREN query RPAREN
|	K_CASE case_whens case_else K_END
|	K_CURRENT_DATE
|	K_CURRENT_TIMESTAMP
;

case_whens:
	K_WHEN condition K_THEN expression
|	case_whens K_WHEN condition K_THEN expression
;

case_else:
	/* empty */
|	K_ELSE expression
;

function_call:
	name LPAREN RPAREN
|	name LPAREN STAR RPAREN
|	name LPAREN expression_list RPAREN
|	name LPAREN K_DISTINCT expression RPAREN
;

expression_list:
	expression
|	expression_list COMMA expression
;

literal:
	NUMBER
|	STRING
;

/* ---- CREATE TRIGGER ----------------------------------------------------------------------- */

create_trigger:
	K_CREATE K_TRIGGER qualified_name trigger_timing trigger_events K_ON qualified_name
		trigger_referencing trigger_granularity trigger_body
|	K_CREATE K_TRIGGER qualified_name trigger_events K_ON qualified_name
		trigger_referencing trigger_granularity trigger_body
|	K_CREATE K_TRIGGER qualified_name K_ON qualified_name K_FOR trigger_events K_AS
		transact_statements
|	K_CREATE K_TRIGGER qualified_name K_FOR qualified_name trigger_timing trigger_events
		K_AS psql_block
;

trigger_timing:
	K_BEFORE
|	K_AFTER
|	K_INSTEAD K_OF
;

trigger_events:
	trigger_event
|	trigger_events K_OR trigger_event
|	trigger_events COMMA trigger_event
;

trigger_event:
	K_INSERT
|	K_DELETE
|	K_UPDATE
|	K_UPDATE K_OF name_list
;

trigger_referencing:
	/* empty */
|	K_REFERENCING referencing_list
;

referencing_list:
	referencing_item
|	referencing_list referencing_item
;

referencing_item:
	K_OLD K_AS name
|	K_NEW K_AS name
|	K_OLD name
|	K_NEW name
;

trigger_granularity:
	/* empty */
|	K_FOR K_EACH K_ROW
|	K_FOR K_EACH K_STATEMENT
|	K_FOR K_EACH K_ROW K_MODE name
;

trigger_body:
	psql_block
|	K_WHEN LPAREN condition RPAREN psql_block
|	LPAREN trigger_actions RPAREN
|	K_WHEN LPAREN condition RPAREN LPAREN trigger_actions RPAREN
|	K_EXECUTE K_PROCEDURE qualified_name LPAREN opt_expression_list RPAREN
;

trigger_actions:
	trigger_action
|	trigger_actions COMMA trigger_action
;

trigger_action:
	dml_statement
|	K_EXECUTE K_PROCEDURE qualified_name LPAREN opt_expression_list RPAREN
;

opt_expression_list:
	/* empty */
|	expression_list
;

/* A block of procedural statements: DECLARE ... BEGIN ... END, BEGIN ATOMIC ... END. */
psql_block:
	declarations K_BEGIN psql_statements K_END
|	declarations K_BEGIN K_ATOMIC psql_statements K_END
;

declarations:
	/* empty */
|	K_DECLARE declaration_list
|	declarations K_DECLARE declaration_list
;

declaration_list:
	declaration SEMI
|	declaration_list declaration SEMI
;

declaration:
	name datatype
|	K_VARIABLE name datatype
|	name K_EXCEPTION K_FOR K_SQLSTATE STRING
;

psql_statements:
	/* empty */
|	psql_statements psql_item
;

psql_item:
	psql_statement SEMI
|	K_DECLARE declaration SEMI
|	K_BEGIN psql_statements K_END SEMI
|	if_statement
;

/* IF ... THEN ... END IF; or, where a block follows THEN, IF ... THEN BEGIN ... END. */
if_statement:
	K_IF condition K_THEN then_part
;

then_part:
	psql_block
|	psql_block K_ELSE psql_block
|	psql_block SEMI psql_statements else_part K_END K_IF SEMI
|	psql_statement SEMI psql_statements else_part K_END K_IF SEMI
|	if_statement psql_statements else_part K_END K_IF SEMI
;

else_part:
	/* empty */
|	K_ELSE psql_statements
;

psql_statement:
	dml_statement
|	K_SELECT select_list K_INTO variable_list K_FROM from_list where
|	K_SELECT select_list K_FROM from_list where K_INTO variable_list
|	K_RAISERROR NUMBER STRING
|	K_SIGNAL K_SQLSTATE STRING LPAREN STRING RPAREN
|	K_EXCEPTION name
|	K_RAISE name
|	K_SET name EQ expression
|	name EQ expression
|	COLON name EQ expression
|	K_CALL qualified_name LPAREN opt_expression_list RPAREN
|	function_call
|	K_RAISE K_EXCEPTION expression_list
|	K_VALUES LPAREN expression RPAREN
|	K_RETURN
|	K_RETURN expression
;

variable_list:
	variable
|	variable_list COMMA variable
;

variable:
	name
|	COLON name
|	VARIABLE
;

/* Statements of a statement-level trigger, up to the next "go". */
transact_statements:
	transact_statement
|	transact_statements transact_statement
;

transact_statement:
	dml_statement
|	K_BEGIN transact_statements K_END
|	K_IF condition transact_statement
|	K_IF condition transact_statement K_ELSE transact_statement
|	K_DECLARE variable_declarations
|	K_SELECT select_assignments from_part where
|	K_RAISERROR NUMBER STRING
|	K_RAISERROR VARIABLE VARIABLE
|	K_ROLLBACK K_TRANSACTION
|	K_RETURN
|	K_GOTO name
|	name COLON
|	SEMI
;

variable_declarations:
	VARIABLE datatype
|	variable_declarations COMMA VARIABLE datatype
;

select_assignments:
	VARIABLE EQ expression
|	select_assignments COMMA VARIABLE EQ expression
;

from_part:
	/* empty */
|	K_FROM from_list
;

dml_statement:
	K_INSERT K_INTO qualified_name opt_column_list K_VALUES LPAREN expression_list RPAREN
|	K_INSERT K_INTO qualified_name opt_column_list query
|	K_INSERT qualified_name opt_column_list query
|	K_UPDATE qualified_name K_SET assignments from_part where
|	K_DELETE K_FROM qualified_name where
|	K_DELETE qualified_name from_part where
;

assignments:
	assignment
|	assignments COMMA assignment
;

assignment:
	qualified_name EQ expression
;

/* ---- procedures --------------------------------------------------------------------------- */

create_procedure:
	K_CREATE K_PROCEDURE qualified_name K_AS transact_statements
|	K_CREATE K_PROCEDURE qualified_name parameters K_AS transact_statements
|	K_CREATE K_PROCEDURE qualified_name LPAREN opt_parameter_list RPAREN procedure_body
|	K_CREATE K_OR K_REPLACE K_PROCEDURE qualified_name K_AS psql_block
|	K_CREATE K_OR K_REPLACE K_PROCEDURE qualified_name LPAREN opt_parameter_list RPAREN K_AS
		psql_block
;

procedure_body:
	psql_block
|	K_AS transact_statements
|	spl_statements K_END K_PROCEDURE
|	K_RETURNING type_list SEMI spl_statements K_END K_PROCEDURE
;

opt_parameter_list:
	/* empty */
|	parameters
;

type_list:
	datatype
|	type_list COMMA datatype
;

/* The statements of a stored procedure that ends with END PROCEDURE. */
spl_statements:
	spl_statement SEMI
|	spl_statements spl_statement SEMI
;

spl_statement:
	psql_statement
|	K_DEFINE name datatype
|	K_LET name EQ expression
;

parameters:
	parameter
|	parameters COMMA parameter
;

parameter:
	VARIABLE datatype
|	name datatype
|	K_IN name datatype
|	K_OUT name datatype
;

/* ---- other objects ------------------------------------------------------------------------ */

create_other:
	K_CREATE K_TABLESPACE name physical_options
|	K_CREATE K_DBSPACE name K_AS STRING
|	K_CREATE K_SEGMENT name physical_options
|	K_CREATE K_STOGROUP name K_VOLUMES LPAREN volume_list RPAREN K_VCAT name
|	K_CREATE K_DATABASE name physical_options
|	K_CREATE K_SYNONYM qualified_name K_FOR qualified_name
|	K_CREATE K_PUBLIC K_SYNONYM qualified_name K_FOR qualified_name
|	K_CREATE K_ROLLBACK K_SEGMENT name physical_options
|	K_CREATE K_PUBLIC K_ROLLBACK K_SEGMENT name physical_options
|	K_CREATE K_CLUSTER name LPAREN column_list_typed RPAREN physical_options
|	K_CREATE K_SEQUENCE qualified_name physical_options
|	K_CREATE K_GENERATOR name
|	K_CREATE K_EXCEPTION name STRING
|	K_CREATE K_DOMAIN name K_AS datatype column_options
|	K_CREATE K_DOMAIN name datatype column_options
|	K_CREATE K_DEFAULT name K_AS default_value
|	K_CREATE K_RULE name K_AS condition
;

volume_list:
	volume
|	volume_list COMMA volume
;

volume:
	name
|	STRING
;

column_list_typed:
	name datatype
|	column_list_typed COMMA name datatype
;

physical_options:
	/* empty */
|	physical_options physical_option
;

physical_option:
	K_DATAFILE STRING
|	K_DATAFILE STRING K_SIZE size
|	K_SIZE size
|	K_DEFAULT K_STORAGE LPAREN storage_list RPAREN
|	K_STORAGE LPAREN storage_list RPAREN
|	K_STORAGE STRING
|	K_TABLESPACE name
|	K_ONLINE
|	K_OFFLINE
|	K_USING K_STOGROUP name
|	K_STOGROUP name
|	K_BUFFERPOOL name
|	K_LOCKSIZE name
|	K_IN name
|	K_ON name
|	K_MAXSIZE size
|	K_START K_WITH NUMBER
|	K_INCREMENT K_BY NUMBER
|	K_LOG K_ON name
|	K_CONTROLFILE K_REUSE
|	K_LOGFILE STRING
;

/* ---- ALTER TABLE and DROP ----------------------------------------------------------------- */

alter_table:
	K_ALTER K_TABLE qualified_name alter_actions
;

alter_actions:
	alter_action
|	alter_actions COMMA alter_action
;

alter_action:
	K_ADD table_constraint
|	K_ADD column_definition
|	K_ADD K_COLUMN column_definition
|	K_ADD LPAREN table_elements RPAREN
|	K_MODIFY column_definition
|	K_MODIFY LPAREN table_elements RPAREN
|	K_DROP K_CONSTRAINT name
|	K_DROP K_COLUMN name
|	K_DROP K_PRIMARY K_KEY
|	K_DROP K_FOREIGN K_KEY name
|	K_ALTER K_COLUMN name datatype
;

drop_statement:
	K_DROP object_kind qualified_name drop_options
|	K_DROP K_INDEX qualified_name drop_index_table
|	K_DROP K_PUBLIC K_SYNONYM qualified_name
|	K_DROP K_ROLLBACK K_SEGMENT name
;

drop_index_table:
	/* empty */
|	K_ON qualified_name
;

object_kind:
	K_TABLE | K_VIEW | K_TRIGGER | K_PROCEDURE | K_SYNONYM | K_TABLESPACE
|	K_SEQUENCE | K_DOMAIN | K_DEFAULT | K_RULE | K_EXCEPTION | K_GENERATOR | K_DATABASE
|	K_SEGMENT | K_STOGROUP | K_CLUSTER | K_DBSPACE
;

drop_options:
	/* empty */
|	K_CASCADE
|	K_CASCADE K_CONSTRAINTS
|	K_RESTRICT
|	K_INCLUDING K_CONTENTS
;

/* ---- GRANT, COMMENT, USE, SET, EXECUTE ------------------------------------------------------ */

grant_statement:
	K_GRANT privileges K_ON qualified_name K_TO grantees grant_option
|	K_REVOKE privileges K_ON qualified_name K_FROM grantees
;

privileges:
	K_ALL
|	K_ALL K_PRIVILEGES
|	privilege_list
;

privilege_list:
	privilege
|	privilege_list COMMA privilege
;

privilege:
	K_SELECT | K_INSERT | K_DELETE | K_UPDATE | K_UPDATE LPAREN name_list RPAREN
|	K_REFERENCES | K_ALTER | K_INDEX | K_EXECUTE
;

grantees:
	grantee
|	grantees COMMA grantee
;

grantee:
	name
|	K_PUBLIC
;

grant_option:
	/* empty */
|	K_WITH K_GRANT K_OPTION
;

comment_statement:
	K_COMMENT K_ON K_TABLE qualified_name K_IS STRING
|	K_COMMENT K_ON K_COLUMN qualified_name K_IS STRING
|	K_LABEL K_ON K_TABLE qualified_name K_IS STRING
|	K_LABEL K_ON K_COLUMN qualified_name K_IS STRING
;

use_statement:
	K_USE name
|	K_CONNECT K_TO name
|	K_CONNECT name
|	K_DATABASE name
;

set_statement:
	K_SET name K_ON
|	K_SET name K_OFF
|	K_SET name EQ literal
|	K_SET name literal
|	K_SET K_TERM TERMINATOR
|	K_SET K_TERM SEMI
;

execute_statement:
	SYSPROC
|	SYSPROC sysproc_arguments
|	K_EXECUTE SYSPROC
|	K_EXECUTE SYSPROC sysproc_arguments
|	K_EXEC SYSPROC
|	K_EXEC SYSPROC sysproc_arguments
|	K_EXECUTE K_PROCEDURE qualified_name LPAREN opt_expression_list RPAREN
|	K_CALL qualified_name LPAREN opt_expression_list RPAREN
|	K_CALL SYSPROC
;

sysproc_arguments:
	sysproc_argument
|	sysproc_arguments COMMA sysproc_argument
;

sysproc_argument:
	literal
|	name
|	VARIABLE
|	K_NULL
;
