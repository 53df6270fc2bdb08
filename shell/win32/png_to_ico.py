"""Packs PNG pictures into one Windows icon file, each picture an entry as it is (PNG entries)."""
import struct
import sys


def size_of(png):
    width, height = struct.unpack(">II", png[16:24])
    return width, height


def main(output, inputs):
    pictures = [open(path, "rb").read() for path in inputs]
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for png in pictures:
        width, height = size_of(png)
        # 256 pixels is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    with open(output, "wb") as icon:
        icon.write(header + entries + b"".join(pictures))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
