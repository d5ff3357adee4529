# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""mkdocs hooks of the manual (mkdocs.yml: hooks).

A page may link to a file of the source tree outside docs/, such as
[`env/include/brumvik_env.h`](../env/include/brumvik_env.h): such a link works
where the Markdown is read in the tree, but the site holds only docs/. On the
site it becomes its text alone, and a link to a file that does not exist is a
warning, so `mkdocs build --strict` fails on it as on any other broken link.
"""
import logging
import pathlib
import re

log = logging.getLogger("mkdocs.plugins.brumvik")

LINK = re.compile(r"(!?)\[((?:[^\[\]]|\[[^\]]*\])*)\]\(([^()\s]+)\)")
FENCE = re.compile(r"^\s*(```+|~~~+)")
EXTERNAL = re.compile(r"^([a-zA-Z][a-zA-Z0-9+.-]*:|//|#)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")


def on_page_markdown(markdown, page, config, files):
    docs = pathlib.Path(config["docs_dir"]).resolve()
    root = pathlib.Path(config["config_file_path"]).resolve().parent
    here = (docs / page.file.src_path).parent
    out, fence = [], None

    def rewrite(match, spans):
        image, text, url = match.groups()
        if any(start <= match.start() < end for start, end in spans) or EXTERNAL.match(url):
            return match.group(0)
        path = url.split("#")[0].split("?")[0]
        target = (here / path).resolve()
        if target == docs or docs in target.parents:
            return match.group(0)  # the site's own file: mkdocs checks it
        if root not in target.parents or not target.exists():
            log.warning("%s links to %s, which is not a file of the source tree",
                        page.file.src_path, url)
            return match.group(0)
        if image:
            log.warning("%s shows %s, which lies outside docs/: the site cannot show it",
                        page.file.src_path, url)
            return match.group(0)
        return text

    for line in markdown.split("\n"):
        m = FENCE.match(line)
        if m:
            marker = m.group(1)
            if fence is None:
                fence = marker
            elif marker.startswith(fence):
                fence = None
            out.append(line)
            continue
        if fence:
            out.append(line)
            continue
        spans = [m.span() for m in CODE_SPAN.finditer(line)]  # links shown as code stay
        out.append(LINK.sub(lambda m: rewrite(m, spans), line))
    return "\n".join(out)
