#!/usr/bin/env python3
"""qent's HTML report, loaded by a real browser: Debian's chromium, headless.

Two pages: the example project's check with its diff, and a project whose names are markup, quotes,
the end of a CDATA section and control characters. For each, the browser must log no console
message (a blocked load or script says so there), the DOM it builds must hold every finding of the
run's JSON lines report as the page shows it (controls as \\xNN), and no element or attribute that
a name brought in. The screenshots stay in the scratch folder, beside the pages.

    html_report_browser.py QENT EXAMPLES SCRATCH
"""

import html.parser
import json
import os
import shutil
import subprocess
import sys

# Every element the page itself makes, and those a browser adds while it parses (tbody).
PAGE_ELEMENTS = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "h3", "p", "code", "table", "tbody",
                 "tr", "th", "td", "details", "summary", "span", "ul", "li", "a", "pre", "dl", "dt", "dd"}
VOID_ELEMENTS = {"meta"}
POLICY = "default-src 'none'; style-src 'unsafe-inline'"
# The marks that turn the direction of text, which the page shows as \uNNNN.
DIRECTION_MARKS = {0x061C, 0x200E, 0x200F, *range(0x202A, 0x202F), *range(0x2066, 0x206A)}

faults = []


def fault(text):
    faults.append(text)
    print("FAILURE: " + text, file=sys.stderr)


def visible(text):
    """A text as the page shows it: controls as \\xNN, direction marks as \\uNNNN."""
    out = []
    for ch in text:
        code = ord(ch)
        if code < 0x20 or 0x7F <= code <= 0x9F:
            out.append("\\x%02X" % code)
        elif code in DIRECTION_MARKS:
            out.append("\\u%04X" % code)
        else:
            out.append(ch)
    return "".join(out)


class Dom(html.parser.HTMLParser):
    """The elements of a serialized DOM, each with its attributes and its whole text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []  # (tag, attributes, text)
        self.open = []

    def handle_starttag(self, tag, attrs):
        element = (tag, dict(attrs), [])
        self.elements.append(element)
        if tag not in VOID_ELEMENTS:
            self.open.append(element)

    def handle_endtag(self, tag):
        while self.open:
            element = self.open.pop()
            if element[0] == tag:
                break

    def handle_data(self, data):
        for element in self.open:
            element[2].append(data)

    def texts(self, tag, cls=None):
        return ["".join(text) for name, attributes, text in self.elements
                if name == tag and (cls is None or cls in attributes.get("class", "").split())]


def run_qent(qent, folder, expected_exit, page, lines):
    env = dict(os.environ, QENT_ACP="1252", QENT_MACHINE_SETTINGS=os.path.join(folder, "machine.ini"),
               QENT_USER_SETTINGS=os.path.join(folder, "user.ini"), QENT_SYSLOG=os.path.join(folder, "EngSystem.log"))
    call = [qent, "--no-config", "run", "--check", "--diff=" + os.path.join(folder, "check.patch"),
            "--format", "html=" + page, "--format", "jsonl=" + lines, "--ini", "project/Plant.ini",
            "--nodes", "project/nodes.txt", "--project", "project"]
    done = subprocess.run(call, cwd=folder, env=env, capture_output=True, text=True, check=False)
    if done.returncode != expected_exit:
        fault("%s: exit %d, expected %d\n%s%s" % (" ".join(call), done.returncode, expected_exit, done.stdout,
                                                 done.stderr))


def browse(chromium, page, what, folder):
    """The browser's DOM of the page, and its log; what: --dump-dom or --screenshot=FILE."""
    profile = os.path.join(folder, "profile" + str(len(os.listdir(folder))))
    call = [chromium, "--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--no-first-run", "--user-data-dir=" + profile, "--enable-logging=stderr"]
    # The browser's sandbox refuses to start as root.
    if os.geteuid() == 0:
        call.append("--no-sandbox")
    call += what + ["file://" + os.path.abspath(page)]
    done = subprocess.run(call, capture_output=True, text=True, errors="replace", timeout=300, check=False)
    shutil.rmtree(profile, ignore_errors=True)
    if done.returncode != 0:
        fault("%s: exit %d\n%s" % (" ".join(call), done.returncode, done.stderr))
    return done.stdout, done.stderr


def check_page(chromium, page, lines, folder):
    name = os.path.basename(page)
    dom_text, log = browse(chromium, page, ["--dump-dom"], folder)
    console = [line for line in log.splitlines() if ":CONSOLE" in line]
    if console:
        fault(name + ": the browser's console says\n" + "\n".join(console))
    screenshot = os.path.splitext(page)[0] + ".png"
    _, log = browse(chromium, page, ["--screenshot=" + screenshot, "--window-size=1200,2000"], folder)
    if not os.path.isfile(screenshot) or os.path.getsize(screenshot) == 0:
        fault(name + ": no screenshot\n" + log)
    print("%s: screenshot %s" % (name, screenshot))

    dom = Dom()
    dom.feed(dom_text)
    dom.close()
    if not dom.texts("body"):
        fault(name + ": the browser's DOM has no body:\n" + dom_text[:2000])
    # No element and no attribute that a name brought in.
    for tag, attributes, _ in dom.elements:
        if tag not in PAGE_ELEMENTS:
            fault("%s: a <%s> element, which the page never makes" % (name, tag))
        for attribute, value in attributes.items():
            if attribute.startswith("on") or attribute in ("src", "srcdoc", "action", "formaction"):
                fault("%s: <%s %s=%r>" % (name, tag, attribute, value))
            if attribute == "href" and not (value or "").startswith("#"):
                fault("%s: a link out of the page: %r" % (name, value))
    if len(dom.texts("style")) != 1:
        fault(name + ": %d style elements" % len(dom.texts("style")))
    policies = [a.get("content") for tag, a, _ in dom.elements
                if tag == "meta" and a.get("http-equiv", "").lower() == "content-security-policy"]
    if policies != [POLICY]:
        fault("%s: the policies %r" % (name, policies))

    # Every finding, as its text and its names, where the page shows them; one list item each.
    with open(lines, encoding="utf-8") as report:
        findings = [json.loads(line) for line in report if line.strip()]
    findings = [f for f in findings if "summary" not in f]
    if not findings:
        fault(name + ": the run found nothing")
    shown = set(dom.texts("span", "text")) | set(dom.texts("a"))
    names = set(dom.texts("span", "name"))
    for finding in findings:
        if visible(finding["text"]) not in shown:
            fault("%s: the finding %r is not in the DOM" % (name, visible(finding["text"])))
        for field in ("configuration", "resource", "task"):
            if field in finding and visible(finding[field]) not in names:
                fault("%s: the %s %r is not in the DOM" % (name, field, visible(finding[field])))
    items = len(dom.texts("li"))
    if items != len(findings):
        fault("%s: %d list items for %d findings" % (name, items, len(findings)))
    print("%s: %d findings, %d elements" % (name, len(findings), len(dom.elements)))


def hostile_project(folder):
    """Names that are markup, quotes, the end of a CDATA section and controls (an escape sequence, a
    C1 control by way of code page 1252); a settings file and a task file that hold markup."""
    project = os.path.join(folder, "project")
    plain = os.path.join(project, "C", "C&1<i>", "R", "Plain")
    os.makedirs(plain)
    with open(os.path.join(project, "Plant.ini"), "wb") as ini:
        ini.write(b"[PROCTYPES]\r\nA=TypeA\r\n")
    with open(os.path.join(plain, "Plain.SET"), "wb") as settings:
        settings.write(b"RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tIO_TARGET: <iframe src=x></iframe>\r\n"
                       b"\t<script>alert(1)</script>: ]]>\r\nEND_RESOURCE\r\n")
    with open(os.path.join(plain, "Slow <b>&amp;'\".set"), "wb") as task:
        task.write(b"TYPE := CYCLIC;\r\nINTERVAL := T#15ms;\r\n")
    with open(os.path.join(project, "nodes.txt"), "wb") as nodes:
        nodes.write(b"CONFIGURATION,1,C&1<i>\r\n"
                    b"RESOURCE,2,R<&>\"'\x01]]><b>bold</b>\x81,TypeA\r\n"
                    b"TASK,3,T<img src=x onerror=alert(1)>\x1b[31m,x,TypeA\r\n"
                    b"RESOURCE,2,Plain,TypeA\r\n"
                    b"TASK,3,Slow <b>&amp;'\",x,TypeA\r\n"
                    b"TASK,3,<a href=\"http:x\">\t</a>,x,TypeA\r\n")


def main():
    qent, examples, scratch = (os.path.abspath(argument) for argument in sys.argv[1:4])
    chromium = shutil.which("chromium")
    if not chromium:
        print("FAILURE: chromium is not on PATH: the browser test of the HTML report needs Debian's chromium "
              "package (./dev installs it)", file=sys.stderr)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    example = os.path.join(scratch, "example")
    shutil.copytree(os.path.join(examples, "project"), os.path.join(example, "project"))
    hostile = os.path.join(scratch, "hostile")
    hostile_project(hostile)

    # The example: four errors and the forced settings of Press, with its diff (exit 5).
    for folder, expected_exit in ((example, 5), (hostile, 5)):
        page = os.path.join(folder, "report.html")
        lines = os.path.join(folder, "report.jsonl")
        run_qent(qent, folder, expected_exit, page, lines)
        if os.path.isfile(page) and os.path.isfile(lines):
            check_page(chromium, page, lines, folder)
        else:
            fault(folder + ": qent wrote no report")
    if faults:
        print("%d faults" % len(faults), file=sys.stderr)
        return 1
    print("both pages load clean and show every finding")
    return 0


if __name__ == "__main__":
    sys.exit(main())
