#!/usr/bin/env python3
"""Builds the book index (SQLite, table "chunks") from passages.txt.

Usage: build_book_index.py passages.txt out.db

The vectors are a deterministic local embedding of our own: a hashed bag
of words (each lower-cased word adds +1 or -1 to one of 256 components,
chosen by its SHA-256), normalised to length 1. The embedder the shipped
app asks ("embed_query") is a backend function; for these vectors to
match, it must embed the same way. The file is written beside the target
and renamed, so a build never leaves half a database.
"""
import hashlib
import json
import math
import os
import re
import sqlite3
import struct
import sys

DIMENSION = 256


def embed(text):
    vector = [0.0] * DIMENSION
    for word in re.findall(r"[a-z0-9]+", text.lower()):
        digest = hashlib.sha256(word.encode("utf-8")).digest()
        index = int.from_bytes(digest[:4], "little") % DIMENSION
        vector[index] += 1.0 if digest[4] & 1 else -1.0
    norm = math.sqrt(sum(v * v for v in vector))
    return [v / norm for v in vector] if norm else vector


def passages(path):
    blocks, current = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                if current:
                    blocks.append(current)
                current = []
            else:
                current.append(line)
    if current:
        blocks.append(current)
    for n, block in enumerate(blocks, 1):
        head = [p.strip() for p in block[0].split("|")]
        if len(head) != 4 or len(block) < 2:
            sys.exit(f"{path}: passage {n} needs a header 'topic | subtopic | book | keywords' and a text")
        topic, subtopic, book, keywords = head
        yield {
            "id": f"p{n:04d}",
            "topic": topic,
            "subtopic": subtopic,
            "book": book,
            "keywords": [k.strip() for k in keywords.split(",") if k.strip()],
            "text": " ".join(l.strip() for l in block[1:]),
        }


def main():
    source, target = sys.argv[1], sys.argv[2]
    temporary = target + ".tmp"
    if os.path.exists(temporary):
        os.remove(temporary)
    db = sqlite3.connect(temporary)
    db.execute("CREATE TABLE chunks (id TEXT PRIMARY KEY, book TEXT, topic TEXT, subtopic TEXT, text TEXT, "
               "keywords TEXT, embedding BLOB)")
    for p in passages(source):
        vector = embed(p["text"] + " " + " ".join(p["keywords"]))
        db.execute("INSERT INTO chunks VALUES (?, ?, ?, ?, ?, ?, ?)",
                   (p["id"], p["book"], p["topic"], p["subtopic"], p["text"], json.dumps(p["keywords"]),
                    struct.pack("<%df" % DIMENSION, *vector)))
    db.commit()
    db.close()
    os.replace(temporary, target)


if __name__ == "__main__":
    main()
