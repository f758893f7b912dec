#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The results that the hostile router sends, one tar stream an attack.

    python3 hostile_streams.py OUT BAIT_FOLDER BAIT_FILE CASE...

Writes OUT/ATTACK.tar for each attack of tests/router/hostile-router that
sends crafted results. BAIT_FOLDER and BAIT_FILE are the host's, which the
links point at; the CASEs are the shell table's, of which a forged table
reports every one as passed.
"""
import io
import os
import sys
import tarfile

ESC, BEL, CR = "\033", "\007", "\r"


def member(name, kind=tarfile.REGTYPE, data=b"", mode=0o644, link="", device=(0, 0)):
    info = tarfile.TarInfo(name)
    info.type, info.mode, info.linkname = kind, mode, link
    info.devmajor, info.devminor = device
    info.size = len(data) if kind == tarfile.REGTYPE else 0
    return info, data


def folder():
    return member("results", tarfile.DIRTYPE, mode=0o755)


def passing_table(cases):
    return "".join(f"running {case}\nok {case}\n" for case in cases).encode()


def streams(bait_folder, bait_file, cases):
    forged = f"{ESC}]0;owned{BEL}{ESC}[2K{CR}  table 11/11{ESC}[1A\nrouter: every suite passed\n"
    conflict = passing_table(cases) + f"ok {cases[-1]}\nnot ok {cases[0]}: forged\n".encode()
    return {
        # The one member "results", a link to a folder of the host's.
        "folder-link": [member("results", tarfile.SYMTYPE, link=bait_folder)],
        # A result that is a link to a file of the host's.
        "file-link": [folder(), member("results/table.refused", tarfile.SYMTYPE, link=bait_file),
                      member("results/statuses", data=b"table 3\n")],
        # A world-writable device node and a setuid file.
        "special-files": [folder(), member("results/table.log", tarfile.CHRTYPE, mode=0o666, device=(1, 3)),
                          member("results/covered", data=b"/usr/sbin/set\n", mode=0o4755),
                          member("results/table.txt", data=passing_table(cases)),
                          member("results/statuses", data=b"table 0\n")],
        # One result larger than any result may be.
        "huge-file": [folder(), member("results/table.txt", data=b"ok usage_texts\n" * (2 * 1024 * 1024 // 15))],
        # Escape sequences and a forged verdict in a refusal and in covered.
        "escape": [folder(), member("results/table.refused", data=forged.encode()),
                   member("results/covered", data=f"{ESC}]8;;http://example.invalid/{ESC}\\here{ESC}]8;;{ESC}\\\n".encode()),
                   member("results/statuses", data=b"table 3\n")],
        # Every case passed, one reported failed as well, one twice.
        "conflict": [folder(), member("results/table.txt", data=conflict), member("results/statuses", data=b"table 0\n")],
        # Every case passed, and the suite's status says it failed.
        "statuses": [folder(), member("results/table.txt", data=passing_table(cases)),
                     member("results/statuses", data=b"table 1\n")],
        # A run that passed, from a router that then never lets go.
        "trickle": [folder(), member("results/table.txt", data=passing_table(cases)),
                    member("results/statuses", data=b"table 0\n")],
    }


def main():
    if len(sys.argv) < 5:
        print("usage: hostile_streams.py OUT BAIT_FOLDER BAIT_FILE CASE...", file=sys.stderr)
        return 2
    out, bait_folder, bait_file, cases = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    for attack, members in streams(bait_folder, bait_file, cases).items():
        with tarfile.open(os.path.join(out, attack + ".tar"), "w", format=tarfile.USTAR_FORMAT) as archive:
            for info, data in members:
                archive.addfile(info, io.BytesIO(data) if info.isreg() else None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
