#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Checks the manual in docs/ (and the README's links) as a reader meets it.

  manual.py links SITE   every link and image of the built site reaches a
                         file of the site, and every #anchor an id on its page;
                         the README's relative links reach files of the tree
  manual.py blocks       every fenced code block of docs/*.md is run, unless
                         the line before it is <!-- fragment -->:
                           sh, bash   run by bash -euo pipefail
                           python     run by Debian's /usr/bin/python3
                           a block holding only --8<-- "FILE" (a file included
                           into the page): FILE must be built by the CMake
                           project of its folder or by a block of the manual
                           <!-- output: COMMAND --> before a block: COMMAND
                           runs, and every line of the block but those with
                           "..." must be a line of what it prints
                           <!-- run by .ci/steps/STEP.sh --> before a block:
                           that step runs it, and must name the page
                         Blocks of one page run in order in one scratch folder
                         that links to the source tree and its build/release.
  manual.py list         each block and how it is handled

Blocks run with PYTHONPATH, BRUMVIK_LIBRARY and BRUMVIK_ENV_LIBRARY pointing
at the source tree's binding and release build, as the pages say.
"""
import html.parser
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.parse

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOCS = ROOT / "docs"
FENCE = re.compile(r"^(```+)\s*([\w+-]*)\s*$")
MARKER = re.compile(r"^<!--\s*(fragment|output:\s*(.+?)|run by\s+(\S+))\s*-->$")
SNIPPET = re.compile(r'^--8<--\s+"([^"]+)"$')
BLOCK_TIMEOUT = 900  # seconds; a wasm build is the longest block


class Block:
    def __init__(self, page, line, lang, body, marker):
        self.page, self.line, self.lang, self.body, self.marker = page, line, lang, body, marker

    def where(self):
        return f"{self.page.relative_to(ROOT)}:{self.line}"

    def output_command(self):
        m = MARKER.match(self.marker or "")
        return m.group(2) if m and m.group(2) else None

    def runner_step(self):
        m = MARKER.match(self.marker or "")
        return m.group(3) if m and m.group(3) else None

    def included(self):
        lines = [l for l in self.body.splitlines() if l.strip()]
        m = SNIPPET.match(lines[0].strip()) if len(lines) == 1 else None
        return m.group(1) if m else None

    def handling(self):
        if self.marker == "<!-- fragment -->":
            return "fragment"
        if self.output_command():
            return "output"
        if self.runner_step():
            return "step"
        if self.included():
            return "included"
        if self.lang in ("sh", "bash"):
            return "sh"
        if self.lang == "python":
            return "python"
        return None


def blocks_of(page):
    lines = page.read_text(encoding="utf-8").splitlines()
    blocks, i = [], 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        fence, lang, start = m.group(1), m.group(2), i
        j = i + 1
        while j < len(lines) and lines[j].strip() != fence:
            j += 1
        if j == len(lines):
            sys.exit(f"{page.relative_to(ROOT)}:{start + 1}: code block never closed")
        k = start - 1
        while k >= 0 and not lines[k].strip():
            k -= 1
        marker = lines[k].strip() if k >= 0 and MARKER.match(lines[k].strip()) else None
        blocks.append(Block(page, start + 1, lang, "\n".join(lines[start + 1:j]) + "\n", marker))
        i = j + 1
    return blocks


def pages():
    return sorted(DOCS.rglob("*.md"))


def all_blocks():
    return [b for page in pages() for b in blocks_of(page)]


# ---- links -------------------------------------------------------------------

class Anchors(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links = set(), []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for key in ("id",) + (("name",) if tag == "a" else ()):
            if attrs.get(key):
                self.ids.add(attrs[key])
        for key in ("href", "src"):
            if attrs.get(key) is not None:
                self.links.append((tag, attrs[key]))


def external(url):
    return url.startswith(("//", "#!")) or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", url)


def check_links(site):
    site = pathlib.Path(site).resolve()
    parsed = {}

    def parse(path):
        if path not in parsed:
            p = Anchors()
            p.feed(path.read_text(encoding="utf-8", errors="replace"))
            parsed[path] = p
        return parsed[path]

    failures, checked = [], 0
    for page in sorted(site.rglob("*.html")):
        if page.name == "404.html":  # the theme's, with links relative to the site's root
            continue
        for tag, url in parse(page).links:
            if not url or external(url):
                continue
            checked += 1
            path, _, fragment = urllib.parse.unquote(url).partition("#")
            path = path.split("?")[0]
            target = (page.parent / path).resolve() if path else page
            if target.is_dir():
                target = target / "index.html"
            where = f"{page.relative_to(site)}: <{tag}> {url}"
            if not target.is_file() or site not in target.parents:
                failures.append(f"{where}: no such file in the site")
            elif fragment and target.suffix == ".html" and fragment not in parse(target).ids:
                failures.append(f"{where}: no anchor #{fragment} on {target.relative_to(site)}")
    readme = ROOT / "README.md"
    for url in re.findall(r"\]\(([^)\s]+)\)", readme.read_text(encoding="utf-8")):
        if external(url) or url.startswith("#"):
            continue
        checked += 1
        if not (ROOT / url.partition("#")[0]).exists():
            failures.append(f"README.md: link {url}: no such file")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    if failures:
        sys.exit(f"{len(failures)} broken links")
    print(f"links: {checked} internal links and anchors checked, all reach their target")


# ---- blocks ------------------------------------------------------------------

def scratch_folder(parent):
    """A folder that looks like the source tree: links to its entries, and
    build/ holding only the release build, so blocks write into the folder."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="manual.", dir=parent))
    for entry in ROOT.iterdir():
        if entry.name not in ("build", ".git"):
            (work / entry.name).symlink_to(entry)
    (work / "build").mkdir()
    (work / "build" / "release").symlink_to(ROOT / "build" / "release")
    return work


def environment(work):
    env = dict(os.environ)
    env.update(
        PATH="/usr/bin:/bin:" + env.get("PATH", ""),
        PYTHONPATH=str(work / "bindings" / "python"),
        BRUMVIK_LIBRARY=str(work / "build/release/brumvik/libbrumvik.so"),
        BRUMVIK_ENV_LIBRARY=str(work / "build/release/env/libbrumvik_env.so"),
        CARGO_HOME=str(work / "cargo-home"),
    )
    return env


def run(block, command, work):
    result = subprocess.run(command, cwd=work, env=environment(work), capture_output=True,
                            text=True, timeout=BLOCK_TIMEOUT)
    if result.returncode != 0:
        sys.stderr.write(result.stdout[-4000:] + result.stderr[-4000:])
        sys.exit(f"FAIL: {block.where()}: the {block.lang or 'text'} block exits with "
                 f"status {result.returncode}")
    return result.stdout


def built_somewhere(path, blocks):
    """FILE is compiled by its folder's CMake project, or lies in a Cargo
    project that a block of the manual builds."""
    file = ROOT / path
    cmake = file.parent / "CMakeLists.txt"
    if cmake.is_file() and re.search(rf"\b{re.escape(file.name)}\b", cmake.read_text()):
        return True
    shell = "".join(b.body for b in blocks if b.handling() == "sh")
    for folder in file.parents:
        if folder == ROOT:
            break
        manifest = folder / "Cargo.toml"
        if manifest.is_file() and str(manifest.relative_to(ROOT)) in shell:
            return True
    return False


def run_blocks():
    blocks = all_blocks()
    unrun = [b for b in blocks if b.handling() is None]
    for b in unrun:
        print(f"FAIL: {b.where()}: a '{b.lang}' block that is neither run nor marked "
              "<!-- fragment -->", file=sys.stderr)
    if unrun:
        sys.exit(1)
    counts = {}
    with tempfile.TemporaryDirectory(prefix="brumvik-manual.") as parent:
        for page in pages():
            work = None
            for b in (b for b in blocks if b.page == page):
                how = b.handling()
                counts[how] = counts.get(how, 0) + 1
                if how == "fragment":
                    continue
                if how == "step":
                    step = ROOT / b.runner_step()
                    page_path = str(b.page.relative_to(ROOT))
                    if not step.is_file() or step.parent != ROOT / ".ci" / "steps":
                        sys.exit(f"FAIL: {b.where()}: no CI step {b.runner_step()}")
                    if page_path not in step.read_text():
                        sys.exit(f"FAIL: {b.where()}: {b.runner_step()} does not read {page_path}")
                    continue
                if how == "included":
                    path = b.included()
                    if not (ROOT / path).is_file():
                        sys.exit(f"FAIL: {b.where()}: includes {path}, which does not exist")
                    if not built_somewhere(path, blocks):
                        sys.exit(f"FAIL: {b.where()}: includes {path}, which nothing builds")
                    continue
                work = work or scratch_folder(parent)
                print(f"--- {b.where()} ({how})", flush=True)
                if how == "sh":
                    sys.stdout.write(run(b, ["bash", "-euo", "pipefail", "-c", b.body], work))
                elif how == "python":
                    sys.stdout.write(run(b, ["/usr/bin/python3", "-c", b.body], work))
                elif how == "output":
                    printed = set(run(b, ["bash", "-euo", "pipefail", "-c", b.output_command()],
                                      work).splitlines())
                    for line in b.body.splitlines():
                        if "..." not in line and line not in printed:
                            sys.exit(f"FAIL: {b.where()}: `{b.output_command()}` does not "
                                     f"print the line: {line}")
    summary = ", ".join(f"{n} {how}" for how, n in sorted(counts.items()))
    print(f"blocks: {sum(counts.values())} in {len(pages())} pages ({summary}): all passed")


def list_blocks():
    for b in all_blocks():
        print(f"{b.where()}: {b.lang or 'plain'}: {b.handling() or 'NOT RUN, NOT MARKED'}")


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "links" and len(sys.argv) == 3:
        check_links(sys.argv[2])
    elif command == "blocks":
        run_blocks()
    elif command == "list":
        list_blocks()
    else:
        sys.exit(__doc__)
