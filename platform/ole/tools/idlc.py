#!/usr/bin/env python3
"""Compiles an interface definition (an IDL subset) into a type library of the platform's own
binary format, which LoadTypeLib reads. The format is described in platform/ole/README.md.

    idlc.py <input.idl> <output.tlb>

The subset: a library block with its attributes (uuid, version, lcid, helpstring, helpfile,
helpcontext) and importlib; interfaces (odl/object, uuid, dual, oleautomation, hidden,
nonextensible, helpstring) deriving from IUnknown, IDispatch or an earlier interface; methods
with id, propget, propput, propputref, helpstring, hidden, restricted; parameters with in, out,
retval, optional, lcid and defaultvalue; coclasses with default and source interfaces; enums
(typedef enum or plain enum). Types: the automation base types, BSTR, VARIANT, IUnknown,
IDispatch, SAFEARRAY(type), interfaces and enums of the file, with any number of '*'.
Preprocessor lines, import and cpp_quote are skipped. Errors name the line and stop the build.
"""
import re
import struct
import sys

VT = dict(EMPTY=0, NULL=1, I2=2, I4=3, R4=4, R8=5, CY=6, DATE=7, BSTR=8, DISPATCH=9, ERROR=10,
          BOOL=11, VARIANT=12, UNKNOWN=13, DECIMAL=14, I1=16, UI1=17, UI2=18, UI4=19, I8=20,
          UI8=21, INT=22, UINT=23, VOID=24, HRESULT=25, PTR=26, SAFEARRAY=27, USERDEFINED=29,
          LPSTR=30, LPWSTR=31)

BASE_TYPES = {
    'short': VT['I2'], 'long': VT['I4'], 'int': VT['INT'], 'float': VT['R4'], 'double': VT['R8'],
    'CY': VT['CY'], 'CURRENCY': VT['CY'], 'DATE': VT['DATE'], 'BSTR': VT['BSTR'],
    'SCODE': VT['ERROR'], 'VARIANT_BOOL': VT['BOOL'], 'boolean': VT['UI1'], 'VARIANT': VT['VARIANT'],
    'DECIMAL': VT['DECIMAL'], 'char': VT['I1'], 'small': VT['I1'], 'byte': VT['UI1'],
    'BYTE': VT['UI1'], 'hyper': VT['I8'], 'LONGLONG': VT['I8'], 'ULONGLONG': VT['UI8'],
    'HRESULT': VT['HRESULT'], 'void': VT['VOID'], 'LPSTR': VT['LPSTR'], 'LPWSTR': VT['LPWSTR'],
    'LONG': VT['I4'], 'ULONG': VT['UI4'], 'SHORT': VT['I2'], 'USHORT': VT['UI2'],
    'INT': VT['INT'], 'UINT': VT['UINT'], 'DWORD': VT['UI4'], 'WORD': VT['UI2'],
    'BOOL': VT['I4'], 'OLE_COLOR': VT['UI4'], 'LCID': VT['UI4'],
}
UNSIGNED = {VT['I1']: VT['UI1'], VT['I2']: VT['UI2'], VT['I4']: VT['UI4'], VT['INT']: VT['UINT'],
            VT['I8']: VT['UI8']}

REF_NONE, REF_IUNKNOWN, REF_IDISPATCH = 0xFFFF, 0xFFFE, 0xFFFD
TKIND_ENUM, TKIND_INTERFACE, TKIND_COCLASS = 0, 3, 5
TYPEFLAG = dict(appobject=0x1, hidden=0x10, control=0x20, dual=0x40, nonextensible=0x80,
                oleautomation=0x100)
PARAMFLAG = dict(**{'in': 0x1}, out=0x2, lcid=0x4, retval=0x8, optional=0x10)
INVOKE_FUNC, INVOKE_GET, INVOKE_PUT, INVOKE_PUTREF = 1, 2, 4, 8


class IdlError(Exception):
    pass


TOKEN = re.compile(r'''
    (?P<space>[ \t\r]+) | (?P<newline>\n) |
    (?P<comment>//[^\n]*|/\*.*?\*/) |
    (?P<string>"(?:[^"\\\n]|\\.)*") |
    (?P<guid>[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}) |
    (?P<number>-?(?:0[xX][0-9A-Fa-f]+|[0-9]+(?:\.[0-9]+)?)[uUlL]*) |
    (?P<ident>[A-Za-z_][A-Za-z0-9_]*) |
    (?P<punct>[\[\](){};,:*=<>.|-])
''', re.S | re.X)


def tokenize(text):
    tokens, line, pos = [], 1, 0
    at_line_start = True
    while pos < len(text):
        if at_line_start and text[pos] == '#':          # preprocessor line
            end = text.find('\n', pos)
            pos = len(text) if end < 0 else end
            continue
        m = TOKEN.match(text, pos)
        if not m:
            raise IdlError('line %d: unexpected character %r' % (line, text[pos]))
        kind, value = m.lastgroup, m.group()
        pos = m.end()
        if kind == 'newline':
            line += 1
            at_line_start = True
            continue
        if kind == 'space':
            continue
        at_line_start = False
        if kind == 'comment':
            line += value.count('\n')
            continue
        tokens.append((kind, value, line))
    tokens.append(('eof', '', line))
    return tokens


def unquote(s):
    out, i, body = [], 0, s[1:-1]
    while i < len(body):
        c = body[i]
        if c == '\\' and i + 1 < len(body):
            i += 1
            c = {'n': '\n', 't': '\t', '\\': '\\', '"': '"'}.get(body[i], body[i])
        out.append(c)
        i += 1
    return ''.join(out)


def number(text):
    text = text.rstrip('uUlL')
    return float(text) if '.' in text else int(text, 0)


class Parser:
    def __init__(self, tokens):
        self.t, self.i = tokens, 0
        self.lib = None
        self.types = []          # declared types in order
        self.by_name = {}

    def peek(self, k=0):
        return self.t[self.i + k]

    def next(self):
        tok = self.t[self.i]
        self.i += 1
        return tok

    def fail(self, why, tok=None):
        tok = tok or self.peek()
        raise IdlError('line %d: %s (at %r)' % (tok[2], why, tok[1]))

    def accept(self, value):
        if self.peek()[1] == value and self.peek()[0] != 'string':
            self.i += 1
            return True
        return False

    def expect(self, value):
        if not self.accept(value):
            self.fail('expected %r' % value)

    def ident(self):
        tok = self.next()
        if tok[0] != 'ident':
            self.fail('expected a name', tok)
        return tok[1]

    def skip_balanced(self):
        # Skips a parenthesised group.
        self.expect('(')
        depth = 1
        while depth:
            tok = self.next()
            if tok[0] == 'eof':
                self.fail('unbalanced parentheses', tok)
            if tok[1] == '(' and tok[0] == 'punct':
                depth += 1
            elif tok[1] == ')' and tok[0] == 'punct':
                depth -= 1

    def attributes(self):
        attrs = {}
        if not self.accept('['):
            return attrs
        while True:
            name = self.ident()
            args = []
            if self.peek()[1] == '(':
                self.next()
                while not self.accept(')'):
                    tok = self.next()
                    if tok[0] == 'eof':
                        self.fail('unterminated attribute', tok)
                    if tok[1] != ',':
                        args.append(tok)
            if name in attrs:
                self.fail('attribute %s given twice' % name)
            attrs[name] = args
            if self.accept(']'):
                return attrs
            self.expect(',')

    # ---- top level ----
    def parse(self):
        while self.peek()[0] != 'eof':
            self.declaration(top=True)
        if not self.lib:
            raise IdlError('no library block')
        return self.lib, self.types

    def declaration(self, top):
        tok = self.peek()
        if tok[1] == 'import' and tok[0] == 'ident':
            self.next()
            while not self.accept(';'):
                if self.next()[0] == 'eof':
                    self.fail('unterminated import')
            return
        if tok[1] in ('cpp_quote', 'midl_pragma') and tok[0] == 'ident':
            self.next()
            self.skip_balanced()
            self.accept(';')
            return
        if tok[1] == 'importlib' and tok[0] == 'ident':
            self.next()
            self.skip_balanced()
            self.expect(';')
            return
        if tok[1] == 'typedef':
            self.next()
            attrs = self.attributes()
            if self.peek()[1] != 'enum':
                self.fail('only enums can be typedefs here')
            self.enum(attrs, typedef=True)
            return
        attrs = self.attributes()
        kw = self.ident()
        if kw == 'library':
            if not top or self.lib:
                self.fail('one library block, at the top level')
            self.library(attrs)
        elif kw == 'interface':
            self.interface(attrs)
        elif kw == 'coclass':
            self.coclass(attrs)
        elif kw == 'enum':
            self.i -= 1
            self.enum(attrs, typedef=False)
        else:
            self.fail('unknown declaration %s' % kw)

    def library(self, attrs):
        name = self.ident()
        self.lib = dict(name=name, attrs=attrs)
        self.expect('{')
        while not self.accept('}'):
            if self.peek()[0] == 'eof':
                self.fail('unterminated library')
            self.declaration(top=False)
        self.accept(';')

    def declare(self, entry):
        old = self.by_name.get(entry['name'])
        if old is not None:
            if old.get('forward'):
                old.update(entry)
                old.pop('forward', None)
                return old
            self.fail('%s declared twice' % entry['name'])
        self.by_name[entry['name']] = entry
        self.types.append(entry)
        return entry

    def interface(self, attrs):
        name = self.ident()
        if self.accept(';'):        # forward declaration
            if name not in self.by_name:
                self.declare(dict(kind=TKIND_INTERFACE, name=name, forward=True, attrs={}))
            return
        base = None
        if self.accept(':'):
            base = self.ident()
        entry = self.declare(dict(kind=TKIND_INTERFACE, name=name, attrs=attrs, base=base,
                                  funcs=[]))
        self.expect('{')
        while not self.accept('}'):
            if self.peek()[0] == 'eof':
                self.fail('unterminated interface')
            entry['funcs'].append(self.method())
        self.accept(';')

    def type_spec(self):
        # A type: base name or SAFEARRAY(type), then pointers. Returns (desc, line).
        self.accept('const')
        tok = self.peek()
        if self.accept('unsigned'):
            inner = self.ident() if self.peek()[0] == 'ident' else 'int'
            if inner not in BASE_TYPES or BASE_TYPES[inner] not in UNSIGNED:
                self.fail('no unsigned %s' % inner)
            desc = ('vt', UNSIGNED[BASE_TYPES[inner]])
        elif self.peek()[1] == 'SAFEARRAY':
            self.next()
            self.expect('(')
            elem = self.type_spec()
            self.expect(')')
            desc = ('safearray', elem)
        else:
            name = self.ident()
            if name in ('struct', 'enum'):
                name = self.ident()
            if name == 'IUnknown':
                desc = ('ref', 'IUnknown')
            elif name == 'IDispatch':
                desc = ('ref', 'IDispatch')
            elif name in BASE_TYPES:
                desc = ('vt', BASE_TYPES[name])
            else:
                desc = ('ref', name)
        self.accept('const')
        while self.accept('*'):
            desc = ('ptr', desc)
            self.accept('const')
        return desc

    def method(self):
        attrs = self.attributes()
        line = self.peek()[2]
        ret = self.type_spec()
        name = self.ident()
        self.expect('(')
        params = []
        if self.peek()[1] == 'void' and self.peek(1)[1] == ')':
            self.next()
        while not self.accept(')'):
            if params:
                self.expect(',')
            pattrs = self.attributes()
            ptype = self.type_spec()
            pname = ''
            if self.peek()[0] == 'ident':
                pname = self.ident()
            while self.accept('['):     # array brackets are not supported
                self.fail('C arrays are not supported')
            params.append(dict(name=pname, attrs=pattrs, type=ptype))
        self.expect(';')
        return dict(name=name, attrs=attrs, ret=ret, params=params, line=line)

    def coclass(self, attrs):
        name = self.ident()
        entry = self.declare(dict(kind=TKIND_COCLASS, name=name, attrs=attrs, impls=[]))
        self.expect('{')
        while not self.accept('}'):
            iattrs = self.attributes()
            kw = self.ident()
            if kw not in ('interface', 'dispinterface'):
                self.fail('expected interface')
            entry['impls'].append((self.ident(), iattrs))
            self.expect(';')
        self.accept(';')

    def enum(self, attrs, typedef):
        self.expect('enum')
        tag = self.ident() if self.peek()[0] == 'ident' else None
        self.expect('{')
        values, current = [], -1
        while not self.accept('}'):
            if values:
                self.expect(',')
                if self.accept('}'):
                    break
            vattrs = self.attributes()
            vname = self.ident()
            if self.accept('='):
                sign = -1 if self.accept('-') else 1
                tok = self.next()
                if tok[0] == 'number':
                    current = sign * number(tok[1])
                elif tok[0] == 'ident' and any(v[0] == tok[1] for v in values):
                    current = sign * next(v[1] for v in values if v[0] == tok[1])
                else:
                    self.fail('expected a number', tok)
            else:
                current += 1
            values.append((vname, int(current), vattrs))
        name = tag
        if typedef:
            name = self.ident()
        if not name:
            self.fail('an enum needs a name')
        self.expect(';')
        self.declare(dict(kind=TKIND_ENUM, name=name, attrs=attrs, values=values))


class Writer:
    def __init__(self):
        self.out = bytearray()

    def u8(self, v): self.out += struct.pack('<B', v)
    def u16(self, v): self.out += struct.pack('<H', v)
    def i32(self, v): self.out += struct.pack('<i', v)
    def u32(self, v): self.out += struct.pack('<I', v)
    def f64(self, v): self.out += struct.pack('<d', v)

    def text(self, s):
        data = s.encode('cp1252')
        if len(data) > 0xFFFF:
            raise IdlError('text too long: %s...' % s[:20])
        self.u16(len(data))
        self.out += data

    def guid(self, g):
        parts = g.split('-')
        self.u32(int(parts[0], 16))
        self.u16(int(parts[1], 16))
        self.u16(int(parts[2], 16))
        self.out += bytes.fromhex(parts[3] + parts[4])


def attr_text(attrs, name, default=''):
    args = attrs.get(name)
    if not args:
        return default
    if args[0][0] != 'string':
        raise IdlError('line %d: %s takes a text' % (args[0][2], name))
    return unquote(args[0][1])


def attr_number(attrs, name, default=0):
    args = attrs.get(name)
    if not args:
        return default
    sign = 1
    if args[0][1] == '-' and len(args) > 1:
        sign, args = -1, args[1:]
    if args[0][0] != 'number':
        raise IdlError('line %d: %s takes a number' % (args[0][2], name))
    return sign * number(args[0][1])


def attr_guid(attrs, what):
    args = attrs.get('uuid')
    if not args:
        raise IdlError('%s has no uuid' % what)
    tok = args[0]
    value = unquote(tok[1]) if tok[0] == 'string' else tok[1]
    if not re.fullmatch(r'[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}', value):
        raise IdlError('line %d: bad uuid %s' % (tok[2], value))
    return value


def attr_version(attrs):
    args = attrs.get('version')
    if not args:
        return 0, 0
    text = ''.join(t[1] for t in args)
    major, _, minor = text.partition('.')
    return int(major), int(minor or 0)


def compile_idl(text):
    lib, types = Parser(tokenize(text)).parse()
    for t in types:
        if t.get('forward'):
            raise IdlError('interface %s is declared but never defined' % t['name'])
    index = {t['name']: i for i, t in enumerate(types)}
    if len(types) >= REF_IDISPATCH:
        raise IdlError('too many types')

    def ref_of(name, line):
        if name == 'IUnknown':
            return REF_IUNKNOWN
        if name == 'IDispatch':
            return REF_IDISPATCH
        if name not in index:
            raise IdlError('line %d: unknown type %s' % (line, name))
        return index[name]

    def depth(t):
        # Levels of inheritance from IUnknown (IUnknown 0, IDispatch 1).
        if t['base'] in (None, 'IUnknown'):
            return 1
        if t['base'] == 'IDispatch':
            return 2
        base = types[index[t['base']]]
        if base['kind'] != TKIND_INTERFACE:
            raise IdlError('%s derives from %s, which is no interface' % (t['name'], t['base']))
        return depth(base) + 1

    w = Writer()
    w.out += b'SOTL'
    w.u16(1)
    w.u16(0)
    w.guid(attr_guid(lib['attrs'], 'the library'))
    major, minor = attr_version(lib['attrs'])
    w.u16(major)
    w.u16(minor)
    w.u32(attr_number(lib['attrs'], 'lcid', 0))
    w.u16(1)  # SYS_WIN32
    w.u16(0x4 if 'hidden' in lib['attrs'] else 0)
    w.text(lib['name'])
    w.text(attr_text(lib['attrs'], 'helpstring'))
    w.text(attr_text(lib['attrs'], 'helpfile'))
    w.u32(attr_number(lib['attrs'], 'helpcontext', 0))
    w.u32(len(types))

    def write_type(desc, line):
        kind, arg = desc
        if kind == 'vt':
            w.u16(arg)
        elif kind == 'ptr':
            w.u16(VT['PTR'])
            write_type(arg, line)
        elif kind == 'safearray':
            w.u16(VT['SAFEARRAY'])
            write_type(arg, line)
        else:
            w.u16(VT['USERDEFINED'])
            w.u16(ref_of(arg, line))

    for t in types:
        attrs = t['attrs']
        w.u8(t['kind'])
        flags = 0
        for name, bit in TYPEFLAG.items():
            if name in attrs:
                flags |= bit
        if t['kind'] == TKIND_INTERFACE and flags & TYPEFLAG['dual']:
            flags |= TYPEFLAG['oleautomation']
        if t['kind'] == TKIND_COCLASS and 'noncreatable' not in attrs:
            flags |= 0x2  # TYPEFLAG_FCANCREATE
        w.u16(flags)
        w.guid(attr_guid(attrs, t['name']) if t['kind'] != TKIND_ENUM or 'uuid' in attrs
               else '00000000-0000-0000-0000-000000000000')
        tmajor, tminor = attr_version(attrs)
        w.u16(tmajor)
        w.u16(tminor)
        w.text(t['name'])
        w.text(attr_text(attrs, 'helpstring'))
        w.u32(attr_number(attrs, 'helpcontext', 0))
        if t['kind'] == TKIND_INTERFACE:
            w.u16(ref_of(t['base'], 0) if t['base'] else REF_NONE)
            prefix = 0x60000000 | (depth(t) << 16)
            w.u16(len(t['funcs']))
            gets = {}
            for position, f in enumerate(t['funcs']):
                fa = f['attrs']
                invkind = (INVOKE_GET if 'propget' in fa else INVOKE_PUT if 'propput' in fa
                           else INVOKE_PUTREF if 'propputref' in fa else INVOKE_FUNC)
                if 'id' in fa:
                    memid = attr_number(fa, 'id')
                elif invkind in (INVOKE_PUT, INVOKE_PUTREF) and f['name'] in gets:
                    memid = gets[f['name']]
                else:
                    memid = prefix | position
                if invkind == INVOKE_GET:
                    gets.setdefault(f['name'], memid)
                w.u32(memid & 0xFFFFFFFF)
                w.u8(invkind)
                fflags = (0x1 if 'restricted' in fa else 0) | (0x40 if 'hidden' in fa else 0)
                w.u16(fflags)
                w.text(f['name'])
                w.text(attr_text(fa, 'helpstring'))
                w.u32(attr_number(fa, 'helpcontext', 0))
                write_type(f['ret'], f['line'])
                w.u16(len(f['params']))
                for p in f['params']:
                    pa = p['attrs']
                    pflags = 0
                    for name, bit in PARAMFLAG.items():
                        if name in pa:
                            pflags |= bit
                    if 'defaultvalue' in pa:
                        pflags |= 0x20 | 0x10
                    w.text(p['name'])
                    w.u16(pflags)
                    write_type(p['type'], f['line'])
                    if 'defaultvalue' in pa:
                        tok = pa['defaultvalue']
                        if tok[0][1] == '-' and len(tok) > 1:
                            tok = [(tok[1][0], '-' + tok[1][1], tok[1][2])]
                        tok = tok[0]
                        if tok[0] == 'string':
                            w.u16(VT['BSTR'])
                            w.text(unquote(tok[1]))
                        elif tok[0] == 'number' and isinstance(number(tok[1]), float):
                            w.u16(VT['R8'])
                            w.f64(number(tok[1]))
                        elif tok[0] == 'number':
                            w.u16(VT['I4'])
                            w.i32(number(tok[1]))
                        else:
                            raise IdlError('line %d: default values are numbers or texts'
                                           % tok[2])
        else:
            w.u16(REF_NONE)
            w.u16(0)
        if t['kind'] == TKIND_ENUM:
            w.u16(len(t['values']))
            for vname, value, vattrs in t['values']:
                w.text(vname)
                w.i32(value)
                w.text(attr_text(vattrs, 'helpstring'))
        else:
            w.u16(0)
        if t['kind'] == TKIND_COCLASS:
            w.u16(len(t['impls']))
            for iname, iattrs in t['impls']:
                w.u16(ref_of(iname, 0))
                w.u16((0x1 if 'default' in iattrs else 0) | (0x2 if 'source' in iattrs else 0)
                      | (0x4 if 'restricted' in iattrs else 0))
        else:
            w.u16(0)
    return bytes(w.out)


C_TYPES = {
    VT['I2']: 'SHORT', VT['I4']: 'LONG', VT['INT']: 'INT', VT['R4']: 'FLOAT', VT['R8']: 'DOUBLE',
    VT['CY']: 'CY', VT['DATE']: 'DATE', VT['BSTR']: 'BSTR', VT['ERROR']: 'SCODE',
    VT['BOOL']: 'VARIANT_BOOL', VT['VARIANT']: 'VARIANT', VT['DECIMAL']: 'DECIMAL',
    VT['I1']: 'CHAR', VT['UI1']: 'BYTE', VT['UI2']: 'USHORT', VT['UI4']: 'ULONG',
    VT['I8']: 'LONGLONG', VT['UI8']: 'ULONGLONG', VT['UINT']: 'UINT', VT['VOID']: 'void',
    VT['HRESULT']: 'HRESULT', VT['LPSTR']: 'LPSTR', VT['LPWSTR']: 'LPWSTR',
}


def c_type(desc):
    kind, arg = desc
    if kind == 'vt':
        return C_TYPES[arg]
    if kind == 'ptr':
        return c_type(arg) + '*'
    if kind == 'safearray':
        return 'SAFEARRAY*'
    return arg


def c_guid(g):
    parts = g.split('-')
    tail = bytes.fromhex(parts[3] + parts[4])
    return '{0x%s, 0x%s, 0x%s, {%s}}' % (parts[0], parts[1], parts[2],
                                          ', '.join('0x%02X' % b for b in tail))


def header(text, source_name):
    # The C++ declarations of the file's enums and interfaces, in the order of the type library.
    lib, types = Parser(tokenize(text)).parse()
    out = ['// Generated by idlc.py from %s: the declarations of its interfaces.' % source_name,
           '#pragma once', '', '#include "platform/ole/ole2.h"', '']
    out.append('inline constexpr GUID LIBID_%s = %s;' % (lib['name'],
                                                          c_guid(attr_guid(lib['attrs'], 'library'))))
    for t in types:
        if t['kind'] == TKIND_ENUM:
            out.append('enum %s {' % t['name'])
            for vname, value, _ in t['values']:
                out.append('    %s = %d,' % (vname, value))
            out.append('};')
    for t in types:
        if t['kind'] == TKIND_INTERFACE:
            out.append('struct %s;' % t['name'])
    out.append('')
    for t in types:
        if t['kind'] == TKIND_ENUM:
            continue
        elif t['kind'] == TKIND_COCLASS:
            out.append('inline constexpr CLSID CLSID_%s = %s;' % (
                t['name'], c_guid(attr_guid(t['attrs'], t['name']))))
            out.append('')
        else:
            out.append('inline constexpr IID IID_%s = %s;' % (
                t['name'], c_guid(attr_guid(t['attrs'], t['name']))))
            out.append('struct %s : public %s {' % (t['name'], t['base'] or 'IUnknown'))
            for f in t['funcs']:
                fa = f['attrs']
                prefix = ('get_' if 'propget' in fa else 'put_' if 'propput' in fa
                          else 'putref_' if 'propputref' in fa else '')
                params = ', '.join('%s %s' % (c_type(p['type']), p['name'] or 'arg%d' % i)
                                   for i, p in enumerate(f['params']))
                ret = c_type(f['ret'])
                if ret == 'HRESULT':
                    out.append('    STDMETHOD(%s%s)(%s) = 0;' % (prefix, f['name'], params))
                else:
                    out.append('    STDMETHOD_(%s, %s%s)(%s) = 0;' % (ret, prefix, f['name'],
                                                                        params))
            out.append('')
            out.append('  protected:')
            out.append('    ~%s() = default;' % t['name'])
            out.append('};')
            out.append('')
    return '\n'.join(out)


def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write('usage: idlc.py input.idl output.tlb [output.h]\n')
        return 2
    try:
        with open(sys.argv[1], encoding='cp1252') as f:
            text = f.read()
        data = compile_idl(text)
        declarations = header(text, sys.argv[1].replace('\\', '/').split('/')[-1]) \
            if len(sys.argv) == 4 else None
    except (IdlError, ValueError, UnicodeError) as e:
        sys.stderr.write('%s: %s\n' % (sys.argv[1], e))
        return 1
    with open(sys.argv[2], 'wb') as f:
        f.write(data)
    if declarations is not None:
        with open(sys.argv[3], 'w', encoding='cp1252') as f:
            f.write(declarations)
    return 0


if __name__ == '__main__':
    sys.exit(main())
