#!/usr/bin/env python3
"""Validates qent's JSON reports against tools/qent/report/findings.schema.json.

validate_findings.py SCHEMA json FILE: FILE is one document.
validate_findings.py SCHEMA jsonl FILE: every line of FILE is a finding, and the last one alone the summary.
"""
import json
import sys

import jsonschema


def main(schema_path, form, path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    checker = jsonschema.Draft202012Validator
    checker.check_schema(schema)
    if form == "json":
        checker(schema).validate(json.loads(text))
        return
    line_schema = {"$schema": schema["$schema"], "$defs": schema["$defs"], "$ref": "#/$defs/line"}
    lines = text.splitlines()
    if not lines or not text.endswith("\n"):
        sys.exit(f"{path}: no lines, or no line end after the last")
    for number, line in enumerate(lines, 1):
        value = json.loads(line)
        checker(line_schema).validate(value)
        if ("summary" in value) != (number == len(lines)):
            sys.exit(f"{path}:{number}: the summary must come last, and only there")


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[2] not in ("json", "jsonl"):
        sys.exit(__doc__)
    main(*sys.argv[1:])
