#!/usr/bin/env python3
"""Renders a user's guide (docs/guide-*.md) as one self-contained HTML page for the dialog's
"?" button: python3 guide_html.py GUIDE.md OUT.html LANG. Needs python3-markdown."""
import html
import re
import sys

import markdown

STYLE = """
body { font-family: Segoe UI, Tahoma, Arial, sans-serif; max-width: 50em; margin: 1em auto;
       padding: 0 1em; line-height: 1.45; color: #222; }
h1, h2, h3 { color: #1a4d80; }
code, pre { font-family: Consolas, "Courier New", monospace; background: #f3f3f3; }
pre { padding: 0.6em; overflow-x: auto; border-left: 3px solid #1a4d80; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.5em; vertical-align: top; text-align: left; }
"""


def main():
    source, target, language = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    # A fence's words after the language ("tunepost diagnostics") tell the guide test what to
    # expect; the renderer takes one word only.
    text = re.sub(r"^```(\w+)[^\n]*$", r"```\1", text, flags=re.MULTILINE)
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "Tunepost Open")
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"], output_format="html5")
    page = (
        "<!DOCTYPE html>\n"
        f'<html lang="{html.escape(language)}">\n<head>\n<meta charset="utf-8">\n'
        f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n"
    )
    # Windows line ends, as the text guides beside it have.
    with open(target, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
