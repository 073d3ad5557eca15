#!/usr/bin/python3
"""A loopback SMTP server for the mail tests (aiosmtpd).

Listens on 127.0.0.1 at a free port, prints "PORT <n>" once ready, and writes every message
it accepts to <folder>/<n>.json: the envelope, the headers as received, the decoded text body
and the attachments (decoded by Python's email package, independently of the sender).
Stops on SIGTERM or when its standard input closes.
"""
import argparse
import base64
import email
import email.policy
import json
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "raw": raw.decode("utf-8", "replace"),
            "headers": [[k, str(v)] for k, v in message.items()],
            "raw_headers": [[k, v] for k, v in message.raw_items()],
            "body": "",
            "attachments": [],
        }
        body = message.get_body(preferencelist=("plain",))
        if body is not None:
            record["body"] = body.get_content()
            record["body_encoding"] = body.get("Content-Transfer-Encoding", "")
        for part in message.iter_attachments():
            record["attachments"].append({
                "filename": part.get_filename(),
                "content_type": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode(),
            })
        path = os.path.join(self.folder, "%d.json" % self.count)
        with open(path + ".tmp", "w") as f:
            json.dump(record, f)
        os.rename(path + ".tmp", path)
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--folder", required=True)
    p.add_argument("--mode", choices=["plain", "starttls", "smtps"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--login", help="user:password required to send")
    a = p.parse_args()

    kwargs = {}
    context = None
    if a.mode != "plain":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(a.cert, a.key)
    if a.mode == "starttls":
        kwargs["tls_context"] = context
        kwargs["require_starttls"] = True
    elif a.mode == "smtps":
        kwargs["ssl_context"] = context
    if a.login:
        user, password = a.login.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = auth_data.login.decode() == user and auth_data.password.decode() == password
            return AuthResult(success=ok, handled=False)

        kwargs["authenticator"] = authenticator
        kwargs["auth_required"] = True
        kwargs["auth_require_tls"] = a.mode == "starttls"

    port = free_port()
    controller = Controller(Recorder(a.folder), hostname="127.0.0.1", port=port,
                            server_hostname="localhost", ready_timeout=15, **kwargs)
    controller.start()
    print("PORT %d" % port, flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait()
    controller.stop()


if __name__ == "__main__":
    main()
