/* SPDX-License-Identifier: MIT */
/* The networked guest's dropbear (scripts/parts/dropbear copies this to
 * localoptions.h): as small as a router's, with neither an SFTP server nor
 * scp, so that nothing of the run on a router may lean on them. Public-key
 * logins only. It takes an agent that a client forwards, as OpenWrt's
 * dropbear does, so that a run that offered the user's agent would show.
 * The hostile router's attacks connect side by side, each from qemu's one
 * address: up to 30 may be authenticating at once. */
#define DROPBEAR_SFTPSERVER 0
#define DROPBEAR_SVR_PASSWORD_AUTH 0
#define DROPBEAR_X11FWD 0
#define DROPBEAR_SVR_AGENTFWD 1
#define DROPBEAR_SVR_LOCALTCPFWD 0
#define DROPBEAR_SVR_REMOTETCPFWD 0
#define DO_MOTD 0
#define DROPBEAR_PIDFILE "/var/run/dropbear.pid"
#define MAX_UNAUTH_PER_IP 30
