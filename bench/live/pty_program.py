"""A program in the terminal host on a pseudo-terminal of 100 x 30, in a
private folder, for the latency benchmarks beside this file."""
import fcntl, os, pty, select, struct, sys, tempfile, termios, time


def start(exe, *args):
    """Starts exe --host=terminal ARGS; returns its pid and the terminal."""
    exe = os.path.abspath(exe)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        os.environ["TERM"] = "xterm"
        os.chdir(tempfile.mkdtemp())
        os.execv(exe, [exe, "--host=terminal", *args])
    return pid, fd


def drain(pid, fd, seconds):
    """Reads what the program writes for `seconds`, and throws it away."""
    end = time.monotonic() + seconds
    while (left := end - time.monotonic()) > 0:
        if select.select([fd], [], [], left)[0]:
            try:
                os.read(fd, 65536)
            except OSError:
                sys.exit(f"the program ended: {os.waitpid(pid, 0)}")
