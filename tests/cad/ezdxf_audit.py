#!/usr/bin/env python3
"""Opens a DXF with ezdxf, audits it and prints what a test compares.

Usage: ezdxf_audit.py FILE
Prints "errors N", "fixes N", the version and code page, then one line per
model-space entity: its type and, for texts, "TYPE|text".
"""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors:
    print("error:", e.message, file=sys.stderr)
for e in auditor.fixes:
    print("fix:", e.message, file=sys.stderr)
print("errors", len(auditor.errors))
print("fixes", len(auditor.fixes))
print("version", doc.dxfversion)
print("codepage", doc.header.get("$DWGCODEPAGE", ""))
for e in doc.modelspace():
    t = e.dxftype()
    if t == "TEXT":
        print(t + "|" + e.dxf.text)
    elif t == "MTEXT":
        print(t + "|" + e.text)
    else:
        print(t)
