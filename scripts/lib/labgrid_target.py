#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Connects scripts/router to a router described as a labgrid target.

    python3 labgrid_target.py ENV.yaml ROLE

The target ROLE of the labgrid environment file ENV.yaml is the router: its
NetworkService says where it is and as whom to log in, its SSHDriver how
(a key file, if any). The SSHDriver makes the connection, an OpenSSH
control master of its own, and runs a first command through it. This helper
then prints, one "KEY VALUE" a line, what scripts/router needs to use that
connection (address, port, username, control) and "ready 1", and holds the
connection until its standard input ends.

What Debian's labgrid (0.4.1) cannot do for this run, scripts/router does
with the host's ssh through the same control socket:
  - copying: SSHDriver.put and get run scp, and a router's dropbear often
    has neither scp nor an SFTP server; the files go as a tar stream;
  - the run's session: SSHDriver.run gives the command no standard input
    and returns its output only when it has ended, and the router's side of
    a run needs an input that stays open for as long as the host runs, so
    that it sees the host go and cleans up by itself.
Its master also logs in with StrictHostKeyChecking=no and no known_hosts
of the user's: the environment file is trusted to name the right router.
"""
import sys

from labgrid import Environment


def main():
    if len(sys.argv) != 3:
        print("usage: labgrid_target.py ENV.yaml ROLE", file=sys.stderr)
        return 2
    environment = Environment(config_file=sys.argv[1])
    target = environment.get_target(sys.argv[2])
    if target is None:
        print(f"labgrid: {sys.argv[1]} has no target {sys.argv[2]}", file=sys.stderr)
        return 1
    ssh = target.get_driver("SSHDriver")
    target.activate(ssh)
    stdout, stderr, status = ssh.run("true")
    if status != 0:
        print(f"labgrid: the target's first command failed: {stderr}", file=sys.stderr)
        return 1
    service = ssh.networkservice
    print(f"address {service.address}")
    print(f"port {service.port}")
    print(f"username {service.username}")
    print(f"control {ssh.control}")
    print("ready 1", flush=True)
    sys.stdin.read()
    target.deactivate(ssh)
    return 0


if __name__ == "__main__":
    sys.exit(main())
