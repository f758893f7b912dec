#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Takes the results of a run of scripts/router as data, not as files.

    python3 router_results.py STREAM DIR FILE_BYTES TOTAL_BYTES SUITE...

STREAM is the tar stream that the router sent, as the host saved it. DIR
is an empty folder of the host's. Each member is checked before anything
is written:
  - its name is one that a run writes: the folder results/, in it each
    SUITE's .xml, .log, .refused and .killed, table.txt, covered,
    statuses and suite, and run.log beside it;
  - it is a regular file (the folder: a folder), not a link, a device, a
    fifo or anything else;
  - it is there once, no larger than FILE_BYTES, and all of them together
    no larger than TOTAL_BYTES.
Then each file is written into DIR by this script: a new regular file,
mode 0644, owned by whoever runs this. Nothing of the stream's owners,
modes or links reaches the host. Anything else fails, naming what the
router sent, and nothing is written.
"""
import os
import sys
import tarfile

USAGE = "usage: router_results.py STREAM DIR FILE_BYTES TOTAL_BYTES SUITE..."


def visible(name):
    """A member's name as it may be printed: no control character raw."""
    return ascii(name)


def allowed_names(suites):
    names = {"run.log"}
    for kind in ("table.txt", "covered", "statuses", "suite"):
        names.add("results/" + kind)
    for suite in suites:
        for kind in ("xml", "log", "refused", "killed"):
            names.add(f"results/{suite}.{kind}")
    return names


def refusal(member, names, seen, file_bytes):
    """Why the member is refused, or None."""
    name = member.name
    if name in seen:
        return f"{visible(name)} is there twice"
    if name in ("results", "results/"):
        return None if member.isdir() else f"{visible(name)} is not a folder"
    if name not in names:
        return f"{visible(name)} is not a file that a run writes"
    if member.issym() or member.islnk():
        return f"{visible(name)} is a link (to {visible(member.linkname)})"
    if not member.isreg():
        return f"{visible(name)} is not a regular file (tar type {visible(member.type.decode(errors='replace'))})"
    if member.size > file_bytes:
        return f"{visible(name)} holds {member.size} bytes, more than the {file_bytes} a result may"
    return None


def main():
    if len(sys.argv) < 6:
        print(USAGE, file=sys.stderr)
        return 2
    stream, folder = sys.argv[1], sys.argv[2]
    file_bytes, total_bytes = int(sys.argv[3]), int(sys.argv[4])
    names = allowed_names(sys.argv[5:])
    if os.listdir(folder):
        print(f"router_results: {folder} is not empty", file=sys.stderr)
        return 2
    files = []
    seen = set()
    total = 0
    try:
        with tarfile.open(stream, mode="r:") as archive:
            for member in archive:
                why = refusal(member, names, seen, file_bytes)
                if why:
                    print(f"the results: {why}", file=sys.stderr)
                    return 1
                seen.add(member.name)
                if member.isdir():
                    continue
                total += member.size
                if total > total_bytes:
                    print(f"the results: more than {total_bytes} bytes in all", file=sys.stderr)
                    return 1
                data = archive.extractfile(member).read()
                if len(data) != member.size:
                    print(f"the results: {visible(member.name)} is cut short", file=sys.stderr)
                    return 1
                files.append((member.name.rsplit("/", 1)[-1], data))
    except (tarfile.TarError, EOFError, OSError) as error:
        print(f"the results are not a tar stream the run reads: {error}", file=sys.stderr)
        return 1
    for name, data in files:
        handle = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o644)
        with os.fdopen(handle, "wb") as output:
            output.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
