"""A forwarding socket that holds each answer of a server for a while, as a
long link does: what a client sends goes on at once, what the server sends
back reaches the client that much later, in order. For the end-to-end tests
of a slow display and a slow session bus."""

import contextlib
import os
import selectors
import socket
import threading
import time


class DelayingProxy:
    """Listens on a Unix socket and forwards each connection to the server's
    Unix socket, holding the server's bytes for delay seconds."""

    def __init__(self, listen_path, server_address, delay):
        self.delay = delay
        self.server_address = server_address
        self.listener = socket.socket(socket.AF_UNIX)
        self.listener.bind(listen_path)
        self.listener.listen(16)
        self.listener.setblocking(False)
        self.path = listen_path
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.listener, selectors.EVENT_READ)
        # Per client: its server socket, and the server's bytes held, each
        # with the time it may go on.
        self.pairs = {}
        self.held = {}
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _accept(self):
        client, _ = self.listener.accept()
        server = socket.socket(socket.AF_UNIX)
        server.connect(self.server_address)
        for one in (client, server):
            one.setblocking(False)
            self.selector.register(one, selectors.EVENT_READ)
        self.pairs[client] = server
        self.pairs[server] = client
        self.held[client] = []

    def _close(self, one):
        other = self.pairs.pop(one, None)
        for each in (one, other):
            if each is not None:
                with contextlib.suppress(KeyError, ValueError):
                    self.selector.unregister(each)
                each.close()
                self.pairs.pop(each, None)
                self.held.pop(each, None)

    def _run(self):
        while not self.stopping:
            due = [when for queue in self.held.values() for when, _ in queue[:1]]
            wait = max(0.0, min(due) - time.monotonic()) if due else 0.1
            for key, _ in self.selector.select(min(wait, 0.1)):
                one = key.fileobj
                if one is self.listener:
                    self._accept()
                    continue
                if one not in self.pairs:
                    continue
                try:
                    data = one.recv(65536)
                except (BlockingIOError, InterruptedError):
                    continue
                except OSError:
                    data = b""
                if not data:
                    self._close(one)
                    continue
                other = self.pairs[one]
                if one in self.held:  # the client's words go on at once
                    other.sendall(data)
                else:  # the server's wait
                    self.held[other].append((time.monotonic() + self.delay, data))
            now = time.monotonic()
            for client, queue in list(self.held.items()):
                while queue and queue[0][0] <= now:
                    _, data = queue.pop(0)
                    try:
                        client.setblocking(True)
                        client.sendall(data)
                        client.setblocking(False)
                    except OSError:
                        self._close(client)
                        break

    def close(self):
        self.stopping = True
        self.thread.join(timeout=10)
        for one in list(self.pairs):
            self._close(one)
        self.listener.close()
        with contextlib.suppress(FileNotFoundError):
            os.unlink(self.path)


@contextlib.contextmanager
def delayed_display(x, delay):
    """A display that answers as the X server does, delay seconds later:
    yields its DISPLAY, on a free display number of the local X socket
    folder."""
    real = f"/tmp/.X11-unix/X{x.display.lstrip(':')}"
    for number in range(200, 1000):
        lock = f"/tmp/.X{number}-lock"
        try:
            fd = os.open(lock, os.O_CREAT | os.O_EXCL | os.O_WRONLY)
        except FileExistsError:
            continue
        os.close(fd)
        path = f"/tmp/.X11-unix/X{number}"
        if os.path.exists(path):
            os.unlink(lock)
            continue
        proxy = DelayingProxy(path, real, delay)
        try:
            yield f":{number}"
        finally:
            proxy.close()
            os.unlink(lock)
        return
    raise RuntimeError("no free display number for the delaying display")


@contextlib.contextmanager
def delayed_session_bus(folder, delay):
    """The test's session bus, answering delay seconds later: yields its
    DBUS_SESSION_BUS_ADDRESS."""
    address = os.environ["DBUS_SESSION_BUS_ADDRESS"].split(";")[0]
    fields = dict(part.split("=", 1) for part in address.split(":", 1)[1].split(","))
    server = fields["path"] if "path" in fields else "\0" + fields["abstract"]
    path = os.path.join(folder, "delayed-bus")
    proxy = DelayingProxy(path, server, delay)
    try:
        yield f"unix:path={path}"
    finally:
        proxy.close()
