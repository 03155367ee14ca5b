"""Reads a mail message as a mail program would and prints what it holds, every
text as UTF-8 hex so that the C++ test compares it byte for byte:
  H:<header name>=<value>   the message's headers, in order
  B:<body>                  the text body, line ends as line feeds
  P:<names>                 each attachment's header names, comma separated
  F:<file name>:<payload>   each attachment's file name and bytes
"""
import email
import email.policy
import sys

def hx(text):
    return text.encode("utf-8", "surrogateescape").hex()

with open(sys.argv[1], "rb") as f:
    message = email.message_from_bytes(f.read(), policy=email.policy.default)
for name, value in message.items():
    print("H:%s=%s" % (name, hx(str(value))))
parts = list(message.iter_parts())
print("B:" + hx(parts[0].get_content().replace("\r\n", "\n")))
for part in parts[1:]:
    print("P:" + ",".join(part.keys()))
    print("F:%s:%s" % (hx(part.get_filename() or ""), part.get_payload(decode=True).hex()))
