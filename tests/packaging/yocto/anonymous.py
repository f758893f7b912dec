#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Stand-in for BitBake running a recipe's anonymous python function at parse
time: the body of its "python () {" ... "}" run as a function, with a
datastore whose getVar answers from the values given (EXTERNALSRC, as
local.conf's EXTERNALSRC:pn-quorvik sets it; an empty value is no value)
and with bb.parse.SkipRecipe. Prints "skipped: REASON" when the recipe skips
itself, "parsed" otherwise.
  anonymous.py RECIPE NAME=VALUE...
"""
import os
import sys
import types


class SkipRecipe(Exception):
    pass


class Data:
    def __init__(self, values):
        self.values = values

    def getVar(self, name, expand=True):
        return self.values.get(name) or None


def main():
    recipe, assignments = sys.argv[1], sys.argv[2:]
    body, inside = [], False
    with open(recipe, encoding="utf-8") as text:
        for line in text:
            if line.startswith("python () {"):
                inside = True
            elif inside and line.rstrip() == "}":
                break
            elif inside:
                body.append(line)
    if not body:
        sys.exit("anonymous.py: %s has no python () { ... }" % recipe)
    code = "def anonymous(d):\n" + "".join(body)
    bb = types.SimpleNamespace(parse=types.SimpleNamespace(SkipRecipe=SkipRecipe))
    scope = {"bb": bb, "os": os}
    exec(compile(code, recipe, "exec"), scope)
    values = dict(assignment.split("=", 1) for assignment in assignments)
    try:
        scope["anonymous"](Data(values))
    except SkipRecipe as reason:
        print("skipped: %s" % reason)
        return
    print("parsed")


if __name__ == "__main__":
    main()
