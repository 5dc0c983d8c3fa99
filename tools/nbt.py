"""Little-endian NBT, as the game stores .mcstructure files: a writer for the generator and a
reader for the checker. Values are tagged explicitly so the byte layout never depends on guessing.
"""

import struct

END, BYTE, SHORT, INT, LONG, FLOAT, DOUBLE, BYTE_ARRAY, STRING, LIST, COMPOUND = range(11)


class Tag:
    __slots__ = ("kind", "value", "item_kind")

    def __init__(self, kind, value, item_kind=END):
        self.kind, self.value, self.item_kind = kind, value, item_kind


def byte(v):
    return Tag(BYTE, v)


def int_(v):
    return Tag(INT, v)


def string(v):
    return Tag(STRING, v)


def compound(**fields):
    return Tag(COMPOUND, dict(fields))


def compound_of(mapping):
    return Tag(COMPOUND, dict(mapping))


def list_(item_kind, items):
    return Tag(LIST, list(items), item_kind if items else END)


def _str(s):
    raw = s.encode("utf-8")
    return struct.pack("<H", len(raw)) + raw


def _payload(tag):
    k, v = tag.kind, tag.value
    if k == BYTE:
        return struct.pack("<b", v)
    if k == SHORT:
        return struct.pack("<h", v)
    if k == INT:
        return struct.pack("<i", v)
    if k == LONG:
        return struct.pack("<q", v)
    if k == FLOAT:
        return struct.pack("<f", v)
    if k == DOUBLE:
        return struct.pack("<d", v)
    if k == STRING:
        return _str(v)
    if k == LIST:
        out = [struct.pack("<bi", tag.item_kind, len(v))]
        for item in v:
            if item.kind != tag.item_kind:
                raise ValueError("list items must share one tag type")
            out.append(_payload(item))
        return b"".join(out)
    if k == COMPOUND:
        out = []
        for name in v:  # insertion order: the generator decides, so output is stable
            out.append(struct.pack("<b", v[name].kind) + _str(name) + _payload(v[name]))
        out.append(b"\x00")
        return b"".join(out)
    raise ValueError(f"unsupported tag type {k}")


def dumps(root):
    return struct.pack("<b", COMPOUND) + _str("") + _payload(root)


class _Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise ValueError("truncated NBT")
        v = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return v[0] if len(v) == 1 else v

    def text(self):
        n = self.take("<H")
        if self.pos + n > len(self.data):
            raise ValueError("truncated NBT string")
        s = self.data[self.pos:self.pos + n].decode("utf-8")
        self.pos += n
        return s

    def payload(self, kind, depth=0):
        if depth > 64:
            raise ValueError("NBT nested too deeply")
        fmt = {BYTE: "<b", SHORT: "<h", INT: "<i", LONG: "<q", FLOAT: "<f", DOUBLE: "<d"}.get(kind)
        if fmt:
            return self.take(fmt)
        if kind == STRING:
            return self.text()
        if kind == BYTE_ARRAY:
            n = self.take("<i")
            raw = self.data[self.pos:self.pos + n]
            self.pos += n
            return raw
        if kind == LIST:
            item_kind, n = self.take("<b"), self.take("<i")
            if n < 0 or n > len(self.data):
                raise ValueError("bad NBT list length")
            return [self.payload(item_kind, depth + 1) for _ in range(n)]
        if kind == COMPOUND:
            out = {}
            while True:
                k = self.take("<b")
                if k == END:
                    return out
                name = self.text()
                out[name] = self.payload(k, depth + 1)
        raise ValueError(f"unknown NBT tag type {kind}")


def loads(data):
    """Plain Python values (dict, list, int, str...) of a little-endian NBT file."""
    r = _Reader(data)
    if r.take("<b") != COMPOUND:
        raise ValueError("NBT root is not a compound")
    r.text()
    root = r.payload(COMPOUND)
    if r.pos != len(data):
        raise ValueError("trailing bytes after NBT root")
    return root
