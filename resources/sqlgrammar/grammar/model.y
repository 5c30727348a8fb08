/*
 * The model description grammar: a model written as text, entity by entity, with its domains,
 * attributes, keys, relationships, subtypes, subject areas and triggers. Keywords have short
 * forms (ENDE for ENDENTITY) that the keyword table gives the same token. The token
 * declarations are added by make_tables.py (see tokens.py).
 */
%%

model:
	K_MODEL name model_header model_items K_ENDMODEL opt_semi
;

opt_semi:
	/* empty */
|	M_SEMI
;

name:
	M_NAME
|	M_STRING
;

model_header:
	/* empty */
|	model_header header_item
;

header_item:
	K_TARGET name
|	K_VERSION M_NUMBER
|	K_AUTHOR name
|	K_LOGICAL
|	K_PHYSICAL
|	K_DEFINITION M_STRING
|	K_PROPERTY name M_EQ value
;

model_items:
	/* empty */
|	model_items model_item
;

model_item:
	domain
|	entity
|	shadow
|	relationship
|	subtype
|	subject_area
|	trigger
|	K_COMMENT M_STRING
;

value:
	M_NUMBER
|	name
;

/* ---- domains ------------------------------------------------------------------------------ */

domain:
	K_DOMAIN name domain_parent properties K_ENDDOMAIN
;

domain_parent:
	/* empty */
|	K_IS name
;

/* ---- entities and their attributes --------------------------------------------------------- */

entity:
	K_ENTITY name entity_header attributes keys K_ENDENTITY
;

shadow:
	K_SHADOW name K_TARGET name
|	K_SHADOW name K_MODEL name
;

entity_header:
	/* empty */
|	entity_header K_TABLE name
|	entity_header K_OWNER name
|	entity_header K_DEFINITION M_STRING
|	entity_header K_NOTE M_STRING
|	entity_header K_PROPERTY name M_EQ value
;

attributes:
	/* empty */
|	attributes attribute
;

attribute:
	K_ATTRIBUTE name properties opt_end_attribute
;

opt_end_attribute:
	/* empty */
|	K_ENDATTRIBUTE
;

properties:
	/* empty */
|	properties property
;

property:
	K_COLUMN name
|	K_DATATYPE datatype
|	K_DOMAIN name
|	K_NULL
|	K_NOT K_NULL
|	K_DEFAULT value
|	K_VALIDATION validation
|	K_DEFINITION M_STRING
|	K_NOTE M_STRING
|	K_ROLENAME name
|	K_PRIMARY K_KEY
|	K_FOREIGN K_KEY
|	K_LOGICAL K_DATATYPE datatype
|	K_PROPERTY name M_EQ value
;

datatype:
	name
|	name M_LPAREN M_NUMBER M_RPAREN
|	name M_LPAREN M_NUMBER M_COMMA M_NUMBER M_RPAREN
|	name K_WIDTH M_NUMBER
|	name K_WIDTH M_NUMBER K_SCALE M_NUMBER
;

validation:
	name
|	K_VALUES M_LPAREN value_list M_RPAREN
;

value_list:
	value
|	value_list M_COMMA value
;

keys:
	/* empty */
|	keys key
;

key:
	K_KEY key_kind name M_LPAREN name_list M_RPAREN key_options
;

key_kind:
	K_PRIMARY
|	K_ALTERNATE
|	K_INVERSION
|	K_FOREIGN
;

key_options:
	/* empty */
|	key_options K_INDEX name
|	key_options K_UNIQUE
|	key_options K_PROPERTY name M_EQ value
;

name_list:
	name
|	name_list M_COMMA name
;

/* ---- relationships ------------------------------------------------------------------------ */

relationship:
	K_RELATIONSHIP name relationship_items K_ENDRELATIONSHIP
;

relationship_items:
	/* empty */
|	relationship_items relationship_item
;

relationship_item:
	K_PARENT name
|	K_CHILD name
|	K_IDENTIFYING
|	K_NONIDENTIFYING
|	K_NONIDENTIFYING K_NULL
|	K_NONIDENTIFYING K_NOT K_NULL
|	K_NONSPECIFIC
|	K_CARDINALITY cardinality
|	K_VERB M_STRING
|	K_INVERSE M_STRING
|	K_ROLENAME name K_IS name
|	ri_rule
|	K_DEFINITION M_STRING
|	K_PROPERTY name M_EQ value
;

cardinality:
	K_ZERO
|	K_ONE
|	K_MANY
|	K_ZERO K_ONE
|	K_ONE K_MANY
|	K_ZERO K_ONE K_MANY
|	K_EXACTLY M_NUMBER
;

ri_rule:
	K_PARENT K_ON ri_action ri_effect
|	K_CHILD K_ON ri_action ri_effect
;

ri_action:
	K_INSERT
|	K_UPDATE
|	K_DELETE
;

ri_effect:
	K_RESTRICT
|	K_CASCADE
|	K_SETNULL
|	K_SETDEFAULT
|	K_NONE
;

/* ---- subtypes, subject areas, triggers -------------------------------------------------------- */

subtype:
	K_SUBTYPE name K_PARENT name subtype_kind subtype_children K_ENDSUBTYPE
;

subtype_kind:
	/* empty */
|	subtype_kind K_COMPLETE
|	subtype_kind K_INCOMPLETE
|	subtype_kind K_EXCLUSIVE
|	subtype_kind K_INCLUSIVE
|	subtype_kind K_DISCRIMINATOR name
;

subtype_children:
	K_CHILD name
|	subtype_children K_CHILD name
;

subject_area:
	K_SUBJECTAREA name subject_items K_ENDSUBJECTAREA
;

subject_items:
	/* empty */
|	subject_items K_ENTITY name
|	subject_items K_DIAGRAM name
|	subject_items K_DEFINITION M_STRING
;

trigger:
	K_TRIGGER name K_ON name trigger_items K_ENDTRIGGER
;

trigger_items:
	/* empty */
|	trigger_items ri_action
|	trigger_items K_TEMPLATE name
|	trigger_items K_TEMPLATE M_NUMBER
|	trigger_items K_STORED K_PROCEDURE name
|	trigger_items K_DEFINITION M_STRING
;
