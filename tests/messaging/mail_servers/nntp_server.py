#!/usr/bin/python3
"""A small loopback NNTP responder for the news tests (RFC 3977 POST, RFC 4643 AUTHINFO).

Listens on 127.0.0.1 at a free port, prints "PORT <n>" once ready, and writes every article
posted to <folder>/<n>.json: its headers and decoded text body (Python's email package).
With --login, POST is refused (480) until AUTHINFO USER/PASS succeeded; with --tls the
connection is TLS from the start. Stops on SIGTERM or when its standard input closes.
"""
import argparse
import email
import email.policy
import json
import os
import signal
import socket
import socketserver
import ssl
import sys
import threading


class Handler(socketserver.StreamRequestHandler):
    def send(self, line):
        self.wfile.write((line + "\r\n").encode())
        self.wfile.flush()

    def handle(self):
        cfg = self.server.cfg
        authed = cfg.login is None
        user = None
        self.send("200 loopback news ready, posting allowed")
        while True:
            raw = self.rfile.readline()
            if not raw:
                return
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            word = line.split(" ", 1)[0].upper()
            if word == "QUIT":
                self.send("205 bye")
                return
            if word == "CAPABILITIES":
                self.send("101 capability list follows")
                self.send("VERSION 2")
                self.send("POST")
                self.send("AUTHINFO USER")
                self.send(".")
            elif line.upper().startswith("AUTHINFO USER "):
                user = line[len("AUTHINFO USER "):]
                self.send("381 password required")
            elif line.upper().startswith("AUTHINFO PASS "):
                password = line[len("AUTHINFO PASS "):]
                if cfg.login is not None and user is not None and \
                        "%s:%s" % (user, password) == cfg.login:
                    authed = True
                    self.send("281 authentication accepted")
                else:
                    self.send("481 authentication failed")
            elif word == "POST":
                if not authed:
                    self.send("480 authentication required")
                    continue
                self.send("340 send article")
                lines = []
                while True:
                    raw = self.rfile.readline()
                    if not raw:
                        return
                    if raw in (b".\r\n", b".\n"):
                        break
                    if raw.startswith(b".."):
                        raw = raw[1:]
                    lines.append(raw)
                article = b"".join(lines)
                message = email.message_from_bytes(article, policy=email.policy.default)
                cfg.count += 1
                body = message.get_body(preferencelist=("plain",))
                record = {
                    "raw": article.decode("utf-8", "replace"),
                    "headers": [[k, str(v)] for k, v in message.items()],
                    "body": body.get_content() if body is not None else "",
                    "user": user,
                }
                path = os.path.join(cfg.folder, "%d.json" % cfg.count)
                with open(path + ".tmp", "w") as f:
                    json.dump(record, f)
                os.rename(path + ".tmp", path)
                self.send("240 article received")
            else:
                self.send("500 unknown command")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, cfg):
        super().__init__(("127.0.0.1", 0), Handler)
        self.cfg = cfg
        self.context = None
        if cfg.tls:
            self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self.context.load_cert_chain(cfg.cert, cfg.key)

    def get_request(self):
        sock, addr = super().get_request()
        if self.context:
            sock = self.context.wrap_socket(sock, server_side=True)
        return sock, addr


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--folder", required=True)
    p.add_argument("--login")
    p.add_argument("--tls", action="store_true")
    p.add_argument("--cert")
    p.add_argument("--key")
    cfg = p.parse_args()
    cfg.count = 0
    server = Server(cfg)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait()
    server.shutdown()


if __name__ == "__main__":
    main()
