#!/usr/bin/python3
"""Checks what `cmake --install` placed for the desktop: usage
check_installed.py MODE PREFIX APP_ID WM_CLASS VERSION RELEASE DATE, where
VERSION is the tree's, RELEASE and DATE the release's, and MODE is one of
  desktop-entry  the entry passes desktop-file-validate and says what a menu needs
  appstream      the metainfo passes appstreamcli validate --no-net and names the release
  app-id         one application id names the entry, its icon, every icon file,
                 the metainfo's id and launchable
  files          executable, icons in every size, licence
  manual         the English and the Czech manual page, dated with the release,
                 each found by man for its language"""

import configparser
import datetime
import gzip
import os
import pathlib
import re
import sys
import xml.etree.ElementTree as ET
from waiting import run

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def png_info(path):
    """(width, height, number of colours) of an image, as ImageMagick reads it."""
    out = run(
        ["identify", "-format", "%w %h %k", str(path)], check=True, capture_output=True, text=True
    ).stdout
    width, height, colours = map(int, out.split())
    return width, height, colours


def entry(prefix, app_id):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(prefix / "share/applications" / f"{app_id}.desktop", encoding="utf-8")
    return parser["Desktop Entry"]


def check_desktop_entry(prefix, app_id):
    path = prefix / "share/applications" / f"{app_id}.desktop"
    run(["desktop-file-validate", str(path)], check=True)
    e = entry(prefix, app_id)
    assert e["Name"] == "Zaviltor", e["Name"]
    # The installed game by its full path, as Debian's games use: /usr/games need not be on PATH.
    assert e["Exec"] == str(prefix / "bin/zaviltor"), e["Exec"]
    categories = e["Categories"].rstrip(";").split(";")
    assert categories[0] == "Game" and len(categories) >= 2, categories
    assert e.get("Comment[cs]"), "no Czech comment"
    assert e["StartupWMClass"] == WM_CLASS, e["StartupWMClass"]


def check_appstream(prefix, app_id):
    path = prefix / "share/metainfo" / f"{app_id}.metainfo.xml"
    # Warnings fail validation under appstream 1.0 but not under 0.16: none
    # is accepted on either.
    result = run(
        ["appstreamcli", "validate", "--no-net", "--explain", str(path)],
        capture_output=True,
        text=True,
    )
    print(result.stdout, result.stderr)
    assert result.returncode == 0, "validation failed"
    warnings = [line for line in result.stdout.splitlines() if line.startswith(("W:", "E:"))]
    assert not warnings, warnings
    root = ET.parse(path).getroot()
    assert root.findtext("url[@type='homepage']"), "no homepage"
    # The developer as AppStream 1.0 reads it, and again as 0.16 does.
    assert root.findtext("developer/name"), "no developer"
    assert root.findtext("developer_name") == root.findtext(
        "developer/name"
    ), "developer_name differs"
    # The same keywords as the desktop entry's, in each language.
    e = entry(prefix, app_id)
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    for key, language in (("Keywords", None), ("Keywords[cs]", "cs")):
        keywords = [k.text for k in root.iter("keyword") if k.get(lang) == language]
        assert keywords == e[key].rstrip(";").split(";"), (key, keywords, e[key])
    assert root.findtext("screenshots/screenshot/image"), "no screenshot"
    assert root.findtext("project_license") == "MIT"
    assert root.find("content_rating") is not None, "no content rating"
    # The newest release is the tree's, on its date, which GLib's ISO 8601
    # reader (as GNOME Software reads it) takes as a date.
    release = root.find("releases/release")
    assert release is not None, "no release"
    assert (release.get("version"), release.get("date")) == (RELEASE, DATE), release.attrib
    assert re.fullmatch(r"\d{4}-\d{2}-\d{2}", DATE) and datetime.date.fromisoformat(DATE), DATE
    assert root.find("description/p") is not None, "no description"


def check_app_id(prefix, app_id):
    e = entry(prefix, app_id)
    assert e["Icon"] == app_id, f"Icon={e['Icon']}"
    for size in SIZES:
        icon = prefix / f"share/icons/hicolor/{size}x{size}/apps/{app_id}.png"
        assert icon.is_file(), f"missing {icon}"
    assert (prefix / f"share/icons/hicolor/scalable/apps/{app_id}.svg").is_file()
    root = ET.parse(prefix / "share/metainfo" / f"{app_id}.metainfo.xml").getroot()
    assert root.findtext("id") == app_id, root.findtext("id")
    assert root.findtext("launchable") == f"{app_id}.desktop", root.findtext("launchable")
    assert root.findtext("icon") == app_id, root.findtext("icon")
    names = {p.name for p in (prefix / "share/applications").iterdir()}
    assert names == {f"{app_id}.desktop"}, names


def check_files(prefix, app_id):
    exe = prefix / "bin/zaviltor"
    assert exe.is_file() and exe.stat().st_mode & 0o111, "no executable in bin/"
    for size in SIZES:
        width, height, colours = png_info(
            prefix / f"share/icons/hicolor/{size}x{size}/apps/{app_id}.png"
        )
        assert (width, height) == (size, size), f"{size}: {width}x{height}"
        if size == 32:
            assert colours <= 16, f"32-pixel icon has {colours} colours"
    svg = ET.parse(prefix / f"share/icons/hicolor/scalable/apps/{app_id}.svg").getroot()
    assert svg.tag.endswith("svg")
    # Debian's copyright file and changelog come with the Debian package alone.
    assert not (prefix / "share/doc").exists(), "a plain install placed Debian's documents"


def check_manual(prefix, app_id):
    for language, folder in (("C.UTF-8", "man6"), ("cs_CZ.UTF-8", "cs/man6")):
        path = prefix / "share/man" / folder / "zaviltor.6.gz"
        with gzip.open(path, "rt", encoding="utf-8") as page:
            heading = page.readline()
        assert (
            heading
            == f'.TH ZAVILTOR 6 "{DATE}" "Zaviltor {VERSION}" "{"Hry" if "cs" in folder else "Games"}"\n'
        ), heading
        # man finds each page for its language, named as man's -L names it
        # (a machine that has not generated the locale has no LANG for it).
        env = dict(os.environ, MANPATH=str(prefix / "share/man"))
        found = run(
            ["man", "-L", language, "-w", "zaviltor"],
            env=env,
            check=True,
            capture_output=True,
            text=True,
        )
        assert pathlib.Path(found.stdout.strip()) == path, (language, found.stdout)


if __name__ == "__main__":
    mode, prefix, app_id, WM_CLASS = (
        sys.argv[1],
        pathlib.Path(sys.argv[2]),
        sys.argv[3],
        sys.argv[4],
    )
    VERSION, RELEASE, DATE = sys.argv[5:8]
    {
        "desktop-entry": check_desktop_entry,
        "appstream": check_appstream,
        "app-id": check_app_id,
        "files": check_files,
        "manual": check_manual,
    }[mode](prefix, app_id)
    print(f"{mode}: ok")
