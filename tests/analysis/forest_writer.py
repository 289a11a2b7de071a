# Writes a forest file with Python's struct, independently of the program:
#   forest_writer.py <kind> <path>
# kind "good": the forest "лес" with the trees "t1" (10 with the children 20
# and 30) and "t2" (5 with only a right child, 6); the hostile kinds break
# one rule each.
import struct
import sys


def text(value):
    data = value.encode("cp1251")
    return struct.pack("<i", len(data)) + data


def tree(name, algorithm, nodes):
    out = text(name) + text(algorithm) + struct.pack("<i", len(nodes))
    for node in nodes:
        out += struct.pack("<iii", *node)
    return out


def forest(trees, count=None):
    out = text("лес") + struct.pack("<i", len(trees) if count is None else count)
    return out + b"".join(trees)


t1 = tree("t1", "алгоритм", [(10, 1, 2), (20, -1, -1), (30, -1, -1)])
t2 = tree("t2", "", [(5, -1, 1), (6, -1, -1)])
kinds = {
    "good": forest([t1, t2]),
    "cycle": forest([t1, tree("c", "", [(1, 1, -1), (2, 2, -1), (3, 1, -1)])]),
    "root-cycle": forest([tree("c", "", [(1, 1, -1), (2, 0, -1)])]),
    "detached-cycle": forest([tree("c", "", [(1, -1, -1), (2, 2, -1), (3, 1, -1)])]),
    "out-of-range": forest([tree("r", "", [(1, -1, 2), (2, -1, -1)])]),
    "negative-link": forest([tree("r", "", [(1, -5, -1)])]),
    "twice": forest([tree("d", "", [(1, 1, 2), (2, 3, -1), (3, 3, -1), (4, -1, -1)])]),
    "huge-count": forest([t1], count=0x7FFFFFFF),
    "huge-nodes": forest([text("h") + text("") + struct.pack("<i", 0x10000000)]),
    "truncated": forest([t1, t2])[:-5],
}
with open(sys.argv[2], "wb") as out:
    out.write(kinds[sys.argv[1]])
