"""Trigger templates of the target systems, written in the template language.

Each style knows how its target system writes a trigger: the comment form, the trigger header
and footer for an action, how it refers to the old and new rows, and how it raises an error.
The referential-integrity templates are composed from a few statements every style writes in
its own dialect: fail when a row exists, fail when one does not, delete the children, set the
children's foreign key, update the children's foreign key, and add a missing parent.
"""

CODES = [
    (10000, "PARENT UPDATE RESTRICT"), (10001, "PARENT UPDATE CASCADE"),
    (10002, "PARENT UPDATE SET NULL"), (10003, "PARENT UPDATE SET DEFAULT"),
    (10004, "PARENT DELETE RESTRICT"), (10005, "PARENT DELETE CASCADE"),
    (10006, "PARENT DELETE SET NULL"), (10007, "PARENT DELETE SET DEFAULT"),
    (10008, "CHILD INSERT RESTRICT"), (10009, "CHILD INSERT CASCADE"),
    (10010, "CHILD INSERT SETNULL"), (10011, "CHILD INSERT SET DEFAULT"),
    (10012, "CHILD UPDATE RESTRICT"), (10013, "CHILD UPDATE CASCADE"),
    (10014, "CHILD UPDATE SETNULL"), (10015, "CHILD UPDATE SET DEFAULT"),
    (10016, "CHILD DELETE RESTRICT"), (10017, "CHILD DELETE CASCADE"),
    (10018, "CHILD DELETE SET NULL"), (10019, "CHILD DELETE SET DEFAULT"),
    (10020, "PARENT INSERT RESTRICT"), (10021, "PARENT INSERT CASCADE"),
    (10022, "PARENT INSERT SET NULL"), (10023, "PARENT INSERT SET DEFAULT"),
    (10024, "UPDATE HEADER"), (10025, "UPDATE FOOTER"),
    (10026, "DELETE HEADER"), (10027, "DELETE FOOTER"),
    (10028, "INSERT HEADER"), (10029, "INSERT FOOTER"),
    (10030, "CUSTOM TRIGGER HEADER"), (10031, "CUSTOM TRIGGER FOOTER"),
    (10032, "CUSTOM TRIGGER DEFAULT BODY"),
]
CODE_NAMES = dict(CODES)


def lines(*parts):
    return "\r\n".join(parts)


class Style:
    """The statements every target system writes; subclasses give the dialect."""
    comment_open, comment_close = "/*", "*/"
    errno_base = 30000

    def comment(self, text):
        close = " " + self.comment_close if self.comment_close else ""
        return f"{self.comment_open} {text}{close}"

    def stamp(self):
        return self.comment("Kadmo Builtin %Datetime")

    def message(self, action, side_table, other_table, exists):
        if exists:
            return f"Cannot {action} {side_table} because {other_table} exists."
        return f"Cannot {action} {side_table} because {other_table} does not exist."

    # ---- composition of the referential-integrity templates --------------------------------
    def ri(self, code):
        name = CODE_NAMES[code]
        side, action, rule = name.split(" ", 2)
        rule = {"SETNULL": "SET NULL"}.get(rule, rule)
        head = [self.stamp(), self.comment(f"%Parent %VerbPhrase %Child ON {name}")]
        errno = self.errno_base + (code - 10000) + 1
        body = None
        if side == "PARENT" and action == "INSERT":
            body = self.comment("a new %Parent row has no %Child rows yet: nothing to check")
        elif side == "CHILD" and action == "DELETE":
            body = self.comment("removing a %Child row leaves %Parent as it is")
        elif side == "PARENT":
            changed = action == "UPDATE"
            if rule == "RESTRICT":
                body = self.fail_if_children(action, errno, changed)
            elif rule == "CASCADE":
                body = self.cascade_update(errno) if changed else self.delete_children()
            else:
                value = "NULL" if rule == "SET NULL" else "DEFAULT"
                body = self.set_children(value, changed)
        else:  # CHILD INSERT / CHILD UPDATE
            changed = action == "UPDATE"
            if rule == "RESTRICT":
                body = self.fail_if_no_parent(action, errno, changed)
            elif rule == "CASCADE":
                body = self.add_parent(changed)
            else:
                value = "NULL" if rule == "SET NULL" else "DEFAULT"
                body = self.set_own_fk(value, changed)
        return lines(*head, body)

    def templates(self):
        """(code, name, text) for every template of the group."""
        out = []
        for code, name in CODES:
            if code < 10024:
                text = self.ri(code)
            elif code < 10030:
                action = name.split()[0]
                text = self.header(action) if name.endswith("HEADER") else self.footer(action)
            elif code == 10030:
                text = self.custom_header()
            elif code == 10031:
                text = self.custom_footer()
            else:
                text = self.custom_body()
            out.append((code, name, text))
        out.extend(self.extra_templates())
        return out

    def extra_templates(self):
        return []

    def custom_body(self):
        return lines(self.stamp(),
                     self.comment("custom trigger %TriggerName on %TableName for %Actions(\", \")"),
                     self.comment("write the statements of the trigger here"))


# ---- statement triggers over the inserted and deleted tables --------------------------------
class TransactSql(Style):
    def __init__(self, header_line):
        self.header_line = header_line

    def header(self, action):
        return lines(self.header_line,
                     self.stamp(),
                     self.comment(f"default body for %TriggerName"),
                     "begin",
                     "  declare  @numrows  int,",
                     "           @nullcnt  int,",
                     "           @validcnt int,",
                     "           %PKDecl(@ins,\",\r\n           \")," if action == "UPDATE" else
                     "           @dummy    int,",
                     "           @errno    int,",
                     "           @errmsg   varchar(255)",
                     "",
                     "  select @numrows = @@rowcount")

    def footer(self, action):
        return lines("",
                     "  /* " + action.lower() + " done */",
                     "  return",
                     "error:",
                     "    raiserror @errno @errmsg",
                     "    rollback transaction",
                     "end",
                     "%DBMSTriggerDelim")

    def custom_header(self):
        return lines("create trigger %TriggerName on %TableName for %Actions(\",\") as", self.stamp())

    def custom_footer(self):
        return lines("%DBMSTriggerDelim")

    def fail(self, errno, text, indent="  "):
        return lines(f"{indent}begin",
                     f"{indent}  select @errno  = {errno},",
                     f"{indent}         @errmsg = '{text}'",
                     f"{indent}  goto error",
                     f"{indent}end")

    def fail_if_children(self, action, errno, changed):
        check = lines("  if exists (",
                      "    select * from deleted,%Child",
                      "    where",
                      "      /*  %JoinFKPK(%Child,deleted,\" = \",\" and\") */",
                      "      %JoinFKPK(%Child,deleted,\" = \",\" and\")",
                      "  )",
                      self.fail(errno, self.message(action, "%Parent", "%Child", True)))
        if not changed:
            return check
        return lines("  if", "    /* %ParentPK(\" or\",update) */", "    %ParentPK(\" or\",update)",
                     "  begin", check, "  end")

    def delete_children(self):
        return lines("  delete %Child",
                     "    from %Child,deleted",
                     "    where",
                     "      /*  %JoinFKPK(%Child,deleted,\" = \",\" and\") */",
                     "      %JoinFKPK(%Child,deleted,\" = \",\" and\")")

    def cascade_update(self, errno):
        return lines("  if %ParentPK(\" or\",update)",
                     "  begin",
                     "    if @numrows = 1",
                     "    begin",
                     "      select %ParentPK(\",\",@ins)",
                     "        from inserted",
                     "      update %Child",
                     "        set",
                     "          %JoinFKPK(%Child,@ins,\" = \",\",\")",
                     "        from %Child,inserted,deleted",
                     "        where",
                     "          %JoinFKPK(%Child,deleted,\" = \",\" and\")",
                     "    end",
                     "    else",
                     self.fail(errno, "Cannot cascade %Parent UPDATE because more than one row has been affected.", "    "),
                     "  end")

    def set_children(self, value, changed):
        stmt = lines("  update %Child",
                     "    set",
                     f"      %SetFK({value})",
                     "    from %Child,deleted",
                     "    where",
                     "      %JoinFKPK(%Child,deleted,\" = \",\" and\")")
        if not changed:
            return stmt
        return lines("  if %ParentPK(\" or\",update)", "  begin", stmt, "  end")

    def fail_if_no_parent(self, action, errno, changed):
        check = lines("  select @nullcnt = 0",
                      "  select @validcnt = count(*)",
                      "    from inserted,%Parent",
                      "      where",
                      "        /* %JoinFKPK(inserted,%Parent) */",
                      "        %JoinFKPK(inserted,%Parent)",
                      "  %NotnullFK(inserted,\" is null\",\"select @nullcnt = count(*) from inserted where\",\" and\")",
                      "  if @validcnt + @nullcnt != @numrows",
                      self.fail(errno, self.message(action, "%Child", "%Parent", False)))
        if not changed:
            return check
        return lines("  if", "    /* %ChildFK(\" or\",update) */", "    %ChildFK(\" or\",update)",
                     "  begin", check, "  end")

    def add_parent(self, changed):
        stmt = lines("  insert %Parent (%ParentPK(\",\"))",
                     "    select distinct %ChildFK(\",\",inserted.)",
                     "      from inserted",
                     "      where not exists (",
                     "        select * from %Parent",
                     "          where %JoinFKPK(inserted,%Parent,\" = \",\" and\")",
                     "      )")
        if not changed:
            return stmt
        return lines("  if %ChildFK(\" or\",update)", "  begin", stmt, "  end")

    def set_own_fk(self, value, changed):
        stmt = lines("  update %Child",
                     "    set",
                     f"      %SetFK({value})",
                     "    from %Child,inserted",
                     "    where",
                     "      %JoinPKPK(%Child,inserted,\" = \",\" and\") and",
                     "      not exists (",
                     "        select * from %Parent",
                     "          where %JoinFKPK(inserted,%Parent,\" = \",\" and\")",
                     "      )")
        if not changed:
            return stmt
        return lines("  if %ChildFK(\" or\",update)", "  begin", stmt, "  end")


# ---- row triggers: shared shape, the dialects differ in naming and raising ------------------
class RowStyle(Style):
    """A row-level trigger refers to the changed row through old and new names."""
    old, new = "old", "new"
    stmt_end = ";"
    and_word = " and"

    def raise_error(self, errno, text, indent):
        raise NotImplementedError

    def exists(self, table, join):
        return f"exists (select * from {table} where {join})"

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}if {condition} then", body, f"{indent}end if{self.stmt_end}")

    def join(self, child, parent):
        return f"%JoinFKPK({child},{parent},\" = \",\"{self.and_word}\")"

    def fail_if_children(self, action, errno, changed):
        cond = self.exists("%Child", self.join("%Child", self.old))
        body = self.if_block(cond, self.raise_error(
            errno, self.message(action, "%Parent", "%Child", True), "    "))
        if not changed:
            return body
        return self.if_block(f"%UpdateParentPK({self.old}.)", body.replace("\r\n", "\r\n  "))

    def delete_children(self):
        return f"  delete from %Child where {self.join('%Child', self.old)}{self.stmt_end}"

    def cascade_update(self, errno):
        return lines("  update %Child",
                     f"    set %JoinFKPK(%Child,{self.new},\" = \",\",\")",
                     f"    where {self.join('%Child', self.old)}{self.stmt_end}")

    def set_children(self, value, changed):
        stmt = lines("  update %Child",
                     f"    set %SetFK({value})",
                     f"    where {self.join('%Child', self.old)}{self.stmt_end}")
        if not changed:
            return stmt
        return self.if_block(f"%UpdateParentPK({self.old}.)", stmt)

    def fail_if_no_parent(self, action, errno, changed):
        cond = (f"%NotnullFK({self.new},\" is not null\",\"\",\"{self.and_word}\"){self.and_word} "
                f"not {self.exists('%Parent', self.join(self.new, '%Parent'))}")
        body = self.if_block(cond, self.raise_error(
            errno, self.message(action, "%Child", "%Parent", False), "    "))
        if not changed:
            return body
        return self.if_block(f"%UpdateChildFK({self.new}.)", body.replace("\r\n", "\r\n  "))

    def add_parent(self, changed):
        stmt = self.if_block(
            f"not {self.exists('%Parent', self.join(self.new, '%Parent'))}",
            f"    insert into %Parent (%ParentPK(\",\")) values (%ChildFK(\",\",{self.new}.)){self.stmt_end}")
        if not changed:
            return stmt
        return self.if_block(f"%UpdateChildFK({self.new}.)", stmt)

    def set_own_fk(self, value, changed):
        stmt = self.if_block(
            f"not {self.exists('%Parent', self.join(self.new, '%Parent'))}",
            f"    set %ForEachFKAtt(\"; \") {{{self.new}.%AttFieldName = {value}}}{self.stmt_end}")
        if not changed:
            return stmt
        return self.if_block(f"%UpdateChildFK({self.new}.)", stmt)

    def custom_footer(self):
        return self.footer("%Action")


class Watcom(RowStyle):
    old, new = "old_del", "new_ins"

    def header(self, action):
        ref = {"UPDATE": "old as old_del new as new_ins", "DELETE": "old as old_del",
               "INSERT": "new as new_ins"}[action]
        return lines(f"create trigger %TriggerName after {action} on %TableName",
                     f"referencing {ref}",
                     "for each row",
                     self.stamp(),
                     "begin",
                     "  declare numrows integer;")

    def footer(self, action):
        return lines("end", "%DBMSTriggerDelim")

    def custom_header(self):
        return lines("create trigger %TriggerName %Fire %Actions(\",\") on %TableName",
                     "%RefClause", "%Scope", self.stamp(), "begin")

    def raise_error(self, errno, text, indent):
        return f"{indent}raiserror {errno} '{text}';"


class Oracle(RowStyle):
    comment_open, comment_close = "--", ""
    old, new = ":%Old", ":%New"

    def header(self, action):
        return lines(f"create trigger %TriggerName",
                     f"  after {action}",
                     "  on %TableName",
                     "  for each row",
                     self.stamp(),
                     f"-- {action} trigger on %TableName",
                     "declare numrows INTEGER;",
                     "begin")

    def footer(self, action):
        return lines("", "end;", "/")

    def custom_header(self):
        return lines("create trigger %TriggerName %Fire %Actions(\" or \") on %TableName",
                     "%RefClause", "%Scope", self.stamp(), "declare numrows INTEGER;", "begin")

    def exists(self, table, join):
        return f"exists (select 1 from {table} where {join})"

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}if ({condition})", f"{indent}then", body, f"{indent}end if;")

    def raise_error(self, errno, text, indent):
        return lines(f"{indent}raise_application_error(",
                     f"{indent}  -{20000 + errno % 1000},",
                     f"{indent}  '{text}'",
                     f"{indent});")


class Informix(RowStyle):
    comment_open, comment_close = "--", ""
    old, new = "old_%TableName", "new_%TableName"
    stmt_end = ""

    def header(self, action):
        ref = {"UPDATE": "old as old_%TableName new as new_%TableName",
               "DELETE": "old as old_%TableName", "INSERT": "new as new_%TableName"}[action]
        return lines(f"create trigger %TriggerName {action.lower()} on %TableName",
                     f"  referencing {ref}",
                     "  for each row",
                     self.stamp(),
                     "  (")

    def footer(self, action):
        return lines("  execute procedure pro_trigger_done()", "  );")

    def custom_header(self):
        return lines("create trigger %TriggerName %Actions(\" \") on %TableName", "  %RefClause",
                     "  %Scope", self.stamp(), "  (")

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}when ({condition})", f"{indent}  (", body, f"{indent}  ),")

    def raise_error(self, errno, text, indent):
        return f"{indent}execute procedure pro_raise_error(-{errno}, '{text}')"

    def delete_children(self):
        return f"  delete from %Child where {self.join('%Child', self.old)},"

    def cascade_update(self, errno):
        return lines("  update %Child",
                     f"    set %JoinFKPK(%Child,{self.new},\" = \",\",\")",
                     f"    where {self.join('%Child', self.old)},")

    def extra_templates(self):
        return [(10033, "RAISE EXECPTION PROC", lines(
            "create procedure pro_raise_error(errno integer, errmsg char(255))",
            self.stamp(),
            "  raise exception errno, 0, errmsg;",
            "end procedure;",
            "",
            "create procedure pro_trigger_done()",
            "  -- ends the statement list of a trigger",
            "end procedure;"))]


class Db2(RowStyle):
    comment_open, comment_close = "--", ""
    old, new = "O", "N"
    and_word = " AND"

    def header(self, action):
        ref = {"UPDATE": "REFERENCING OLD AS O NEW AS N", "DELETE": "REFERENCING OLD AS O",
               "INSERT": "REFERENCING NEW AS N"}[action]
        return lines(f"CREATE TRIGGER %TriggerName AFTER {action} ON %TableName",
                     f"  {ref}",
                     "  FOR EACH ROW MODE DB2SQL",
                     self.stamp(),
                     "BEGIN ATOMIC")

    def footer(self, action):
        return lines("END", "%DBMSTriggerDelim")

    def custom_header(self):
        return lines("CREATE TRIGGER %TriggerName %Fire %Actions(\" OR \") ON %TableName",
                     "  %RefClause", "  %Scope MODE DB2SQL", self.stamp(), "BEGIN ATOMIC")

    def exists(self, table, join):
        return f"EXISTS (SELECT * FROM {table} WHERE {join})"

    def if_block(self, condition, body, indent="  "):
        # DB2 trigger bodies have no IF: a condition guards the statement.
        return lines(f"{indent}VALUES (CASE WHEN {condition} THEN", body, f"{indent}  ELSE 0 END);")

    def raise_error(self, errno, text, indent):
        return f"{indent}RAISE_ERROR('7{errno % 10000:04d}', '{text}')"

    def delete_children(self):
        return f"  DELETE FROM %Child WHERE {self.join('%Child', self.old)};"

    def cascade_update(self, errno):
        return lines("  UPDATE %Child",
                     f"    SET %JoinFKPK(%Child,{self.new},\" = \",\",\")",
                     f"    WHERE {self.join('%Child', self.old)};")

    def set_children(self, value, changed):
        return lines("  UPDATE %Child",
                     f"    SET %SetFK({value})",
                     f"    WHERE {self.join('%Child', self.old)};")

    def add_parent(self, changed):
        return lines("  INSERT INTO %Parent (%ParentPK(\",\"))",
                     "    SELECT %ChildFK(\",\",N.) FROM SYSIBM.SYSDUMMY1",
                     f"    WHERE NOT {self.exists('%Parent', self.join(self.new, '%Parent'))};")

    def set_own_fk(self, value, changed):
        return lines("  UPDATE %Child",
                     f"    SET %SetFK({value})",
                     "    WHERE %JoinPKPK(%Child,N,\" = \",\" AND\")",
                     f"      AND NOT {self.exists('%Parent', self.join(self.new, '%Parent'))};")


class Rdb(RowStyle):
    comment_open, comment_close = "!", ""
    old, new = "O", "N"
    and_word = " AND"
    stmt_end = ""

    def header(self, action):
        ref = {"UPDATE": "REFERENCING OLD AS O NEW AS N", "DELETE": "REFERENCING OLD AS O",
               "INSERT": "REFERENCING NEW AS N"}[action]
        return lines(f"CREATE TRIGGER %TriggerName AFTER {action} ON %TableName", f"    {ref}",
                     self.stamp())

    def footer(self, action):
        return lines("    FOR EACH ROW;")

    def custom_header(self):
        return lines("CREATE TRIGGER %TriggerName %Fire %Actions(\" \") ON %TableName",
                     "    %RefClause", self.stamp())

    def exists(self, table, join):
        return f"EXISTS (SELECT * FROM {table} WHERE {join})"

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}WHEN ({condition})", body)

    def raise_error(self, errno, text, indent):
        return f"{indent}    (ERROR)  ! {errno}: {text}"

    def delete_children(self):
        return f"    (DELETE FROM %Child WHERE {self.join('%Child', self.old)})"

    def cascade_update(self, errno):
        return lines("    (UPDATE %Child",
                     f"        SET %JoinFKPK(%Child,{self.new},\" = \",\",\")",
                     f"        WHERE {self.join('%Child', self.old)})")

    def set_children(self, value, changed):
        return lines("    (UPDATE %Child", f"        SET %SetFK({value})",
                     f"        WHERE {self.join('%Child', self.old)})")


class SqlBase(RowStyle):
    old, new = "O", "N"
    and_word = " AND"

    def header(self, action):
        ref = {"UPDATE": "REFERENCING OLD AS O NEW AS N", "DELETE": "REFERENCING OLD AS O",
               "INSERT": "REFERENCING NEW AS N"}[action]
        return lines(f"CREATE TRIGGER %TriggerName AFTER {action} ON %TableName",
                     f"    {ref}", "    (EXECUTE INLINE (%ParamPass(O.,\",\"))", self.stamp(),
                     "PROCEDURE: %TriggerName_proc", "Local Variables", "    Number: nRows",
                     "Actions")

    def footer(self, action):
        return lines("    Return 0", "    ) FOR EACH ROW", "%DBMSTriggerDelim")

    def custom_header(self):
        return lines("CREATE TRIGGER %TriggerName %Fire %Actions(\",\") ON %TableName",
                     "    %RefClause", "    (EXECUTE INLINE ()", self.stamp(), "Actions")

    def exists(self, table, join):
        return f"SqlExists('SELECT * FROM {table} WHERE {join}')"

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}  If {condition}", body)

    def raise_error(self, errno, text, indent):
        return f"{indent}    Return {errno}  /* {text} */"

    def delete_children(self):
        return f"    Call SqlImmediate('DELETE FROM %Child WHERE {self.join('%Child', ':O')}')"

    def cascade_update(self, errno):
        return lines("    Call SqlImmediate('UPDATE %Child",
                     f"        SET %JoinFKPK(%Child,:N,\" = \",\",\")",
                     f"        WHERE {self.join('%Child', ':O')}')")

    def set_children(self, value, changed):
        return lines("    Call SqlImmediate('UPDATE %Child",
                     f"        SET %SetFK({value})",
                     f"        WHERE {self.join('%Child', ':O')}')")


class Ingres(RowStyle):
    old, new = ":old_", ":new_"
    stmt_end = ";"

    def header(self, action):
        return lines(f"create procedure %TriggerName(%ParamDecl(\", \")) as",
                     "declare",
                     "    numrows integer not null;",
                     self.stamp(),
                     "begin")

    def footer(self, action):
        return lines("end;",
                     f"create rule %TriggerName_rule after {action.lower()} of %TableName",
                     "    execute procedure %TriggerName(%ParamPass(old.,\", \"));")

    def custom_header(self):
        return lines("create procedure %TriggerName(%ParamDecl(\", \")) as", self.stamp(), "begin")

    def custom_footer(self):
        return lines("end;", "create rule %TriggerName_rule after %Actions(\", \") of %TableName",
                     "    execute procedure %TriggerName(%ParamPass(old.,\", \"));")

    def exists(self, table, join):
        return f"(select count(*) from {table} where {join}) > 0"

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}if {condition} then", body, f"{indent}endif;")

    def raise_error(self, errno, text, indent):
        return f"{indent}raise error {errno} '{text}';"


class InterBase(RowStyle):
    old, new = "OLD", "NEW"
    and_word = " AND"

    def header(self, action):
        return lines("SET TERM !! ;",
                     f"CREATE TRIGGER %TriggerName FOR %TableName AFTER {action} AS",
                     self.stamp(),
                     "DECLARE VARIABLE numrows INTEGER;",
                     "BEGIN")

    def footer(self, action):
        return lines("END !!", "SET TERM ; !!")

    def custom_header(self):
        return lines("SET TERM !! ;", "CREATE TRIGGER %TriggerName FOR %TableName %Fire %Actions(\" \") AS",
                     self.stamp(), "BEGIN")

    def exists(self, table, join):
        return f"EXISTS (SELECT * FROM {table} WHERE {join})"

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}IF ({condition}) THEN", f"{indent}BEGIN", body, f"{indent}END")

    def raise_error(self, errno, text, indent):
        name = "KADMO_PARENT_EXISTS" if "exists." in text and "not" not in text else "KADMO_NO_PARENT"
        return f"{indent}EXCEPTION {name};  /* {errno}: {text} */"

    def extra_templates(self):
        return [(10033, "KADMO EXCEPTIONS", lines(
            self.stamp(),
            "CREATE EXCEPTION KADMO_PARENT_EXISTS 'A parent row cannot change while child rows refer to it.';",
            "CREATE EXCEPTION KADMO_NO_PARENT 'A child row refers to a parent row that does not exist.';",
            "CREATE EXCEPTION KADMO_CASCADE 'A cascading change could not be made.';"))]


class Progress(RowStyle):
    old, new = "old_%TableName", "%TableName"
    and_word = " AND"
    stmt_end = "."

    def header(self, action):
        kind = {"UPDATE": "WRITE", "DELETE": "DELETE", "INSERT": "CREATE"}[action]
        extra = " OLD BUFFER old_%TableName" if action == "UPDATE" else ""
        return lines(f"TRIGGER PROCEDURE FOR {kind} OF %TableName{extra}.", self.stamp())

    def footer(self, action):
        return lines("RETURN.")

    def custom_header(self):
        return lines("TRIGGER PROCEDURE FOR %Actions(\" \") OF %TableName.", self.stamp())

    def exists(self, table, join):
        return f"CAN-FIND(FIRST {table} WHERE {join})"

    def if_block(self, condition, body, indent="  "):
        return lines(f"{indent}IF {condition} THEN DO:", body, f"{indent}END.")

    def raise_error(self, errno, text, indent):
        return lines(f"{indent}MESSAGE \"{text}\" VIEW-AS ALERT-BOX ERROR.",
                     f"{indent}RETURN ERROR \"{errno}\".")

    def delete_children(self):
        return lines(f"  FOR EACH %Child WHERE {self.join('%Child', self.old)}:",
                     "    DELETE %Child.", "  END.")

    def cascade_update(self, errno):
        return lines(f"  FOR EACH %Child WHERE {self.join('%Child', self.old)}:",
                     f"    ASSIGN %JoinFKPK(%Child,{self.new},\" = \",\" \").", "  END.")

    def set_children(self, value, changed):
        value = "?" if value == "NULL" else value
        return lines(f"  FOR EACH %Child WHERE {self.join('%Child', self.old)}:",
                     f"    ASSIGN %SetFK({value}).", "  END.")


# The trigger groups: base id -> (target system, style). The order of the records in a group
# is the style's own; the codes are the same everywhere.
GROUPS = {
    300: ("SQL Server", TransactSql("create trigger t%1Action_%27TableName on %TableName for %Action as")),
    500: ("Sybase", TransactSql("create trigger %TriggerName on %TableName for %Action as")),
    600: ("SQL Anywhere", Watcom()),
    700: ("Oracle", Oracle()),
    1000: ("Informix", Informix()),
    1400: ("DB2", Db2()),
    1600: ("Rdb", Rdb()),
    1700: ("SQLBase", SqlBase()),
    1800: ("Ingres", Ingres()),
    2200: ("InterBase", InterBase()),
    2300: ("Progress", Progress()),
}


def record_order(base, templates):
    """Headers and footers first, then the custom trigger, then the rules; groups at an odd
    hundred put the rules first, those of deletes before those of updates and inserts."""
    frame = [t for t in templates if 10024 <= t[0] <= 10029]
    custom = [t for t in templates if 10030 <= t[0] <= 10033]
    rules = [t for t in templates if t[0] < 10024]
    if (base // 100) % 2:
        rank = {"DELETE": 0, "UPDATE": 1, "INSERT": 2}
        rules.sort(key=lambda t: (rank[t[1].split()[1]], t[0]))
        return rules + frame + custom
    return frame + custom + rules
