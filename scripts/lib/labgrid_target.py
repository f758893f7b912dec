#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Connects scripts/router to a router described as a labgrid target.

    python3 labgrid_target.py ENV.yaml ROLE [SSH_OPTION...]

The target ROLE of the labgrid environment file ENV.yaml is the router: its
NetworkService says where it is and as whom to log in, its SSHDriver how
(a key file, if any). The SSHDriver makes the connection, an OpenSSH
control master of its own, and runs a first command through it. This helper
then prints, one "KEY VALUE" a line, what scripts/router needs to use that
connection (address, port, username, control) and "ready 1", and holds the
connection until its standard input ends.

The master gets the SSH_OPTIONs first, which ssh takes over labgrid's own:
scripts/router's options of every session (no agent, no forwardings, no
local command), and -F with its ssh_config where it has one. labgrid's
master would log in with StrictHostKeyChecking=no and no known hosts; it
gets instead the known hosts and the host key checking that ssh -G gives
for that router, with the same ssh_config. So the router's host key is
checked as the user's own ssh checks it, and without a terminal an unknown
key is refused. A labgrid that starts its master otherwise is refused.

What Debian's labgrid (0.4.1) cannot do for this run, scripts/router does
with the host's ssh through the same control socket:
  - copying: SSHDriver.put and get run scp, and a router's dropbear often
    has neither scp nor an SFTP server; the files go as a tar stream;
  - the run's session: SSHDriver.run gives the command no standard input
    and returns its output only when it has ended, and the router's side of
    a run needs an input that stays open for as long as the host runs, so
    that it sees the host go and cleans up by itself.
"""
import subprocess
import sys

from labgrid import Environment

# The options of ssh -G that the master takes as they are.
HOST_KEY_OPTIONS = {"userknownhostsfile": "UserKnownHostsFile", "stricthostkeychecking": "StrictHostKeyChecking"}
STRICT_WORDS = {"true": "yes", "false": "no"}


def host_key_options(options, service):
    """The known hosts and the checking that the user's ssh uses for the router."""
    config = subprocess.run(
        ["ssh", "-G", *options, "-p", str(service.port), "-l", service.username, service.address],
        capture_output=True, text=True, check=True).stdout
    chosen = []
    for line in config.splitlines():
        key, _, value = line.partition(" ")
        if key in HOST_KEY_OPTIONS:
            if key == "stricthostkeychecking":
                value = STRICT_WORDS.get(value, value)
            chosen += ["-o", f"{HOST_KEY_OPTIONS[key]}={value}"]
    return chosen


class Master:
    """Starts labgrid's control master with these options first."""

    def __init__(self, options):
        self.options = options
        self.started = False
        self.popen = subprocess.Popen

    def __call__(self, args, *rest, **keywords):
        if isinstance(args, list) and args[:1] == ["ssh"] and "-MN" in args:
            args = ["ssh", *self.options, *args[1:]]
            self.started = True
        return self.popen(args, *rest, **keywords)


def main():
    if len(sys.argv) < 3:
        print("usage: labgrid_target.py ENV.yaml ROLE [SSH_OPTION...]", file=sys.stderr)
        return 2
    environment = Environment(config_file=sys.argv[1])
    target = environment.get_target(sys.argv[2])
    if target is None:
        print(f"labgrid: {sys.argv[1]} has no target {sys.argv[2]}", file=sys.stderr)
        return 1
    ssh = target.get_driver("SSHDriver", activate=False)
    service = ssh.networkservice
    master = Master(sys.argv[3:] + host_key_options(sys.argv[3:], service))
    subprocess.Popen = master
    try:
        target.activate(ssh)
    finally:
        subprocess.Popen = master.popen
    if not master.started:
        print("labgrid: its SSHDriver started no control master that this helper knows", file=sys.stderr)
        return 1
    _, stderr, status = ssh.run("true")
    if status != 0:
        print(f"labgrid: the target's first command failed: {stderr}", file=sys.stderr)
        return 1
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
