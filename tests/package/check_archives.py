#!/usr/bin/env python3
"""Reads the release archives back and checks what a reproducible release
promises: one top folder, entries sorted, owner 0, every time the commit's
(zip times in UTC), and the DLL's version resource and missing time stamp.

usage: check_archives.py EPOCH VERSION TARBALL ZIPFILE DEB_DATA_TAR FORMATS

FORMATS: the formats besides VST 2 the release carries, comma-separated
(clap, lv2, vst3), or empty.
"""
import os
import sys
import tarfile
import time
import zipfile

import pefile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def check_gzip_header(path):
    with open(path, "rb") as f:
        header = f.read(10)
    check(header[:2] == b"\x1f\x8b", f"{path}: not gzip")
    check(header[4:8] == b"\0\0\0\0", f"{path}: gzip header carries a time stamp")
    check(not header[3] & 0x08, f"{path}: gzip header carries a file name")


def check_tar(label, tar, epoch, expected=None):
    """Owner 0, the commit's time, sorted; returns {name: member}."""
    members = tar.getmembers()
    names = [m.name for m in members]
    check(names == sorted(names), f"{label}: entries not sorted: {names}")
    for m in members:
        check(m.uid == 0 and m.gid == 0, f"{label}: {m.name} owned by {m.uid}:{m.gid}")
        check(m.uname in ("", "root") and m.gname in ("", "root"),
              f"{label}: {m.name} owned by {m.uname}:{m.gname}")
        check(m.mtime == epoch, f"{label}: {m.name} dated {m.mtime}, not {epoch}")
        want = 0o755 if m.isdir() or m.mode & 0o111 else 0o644
        check(m.mode == want, f"{label}: {m.name} has mode {oct(m.mode)}")
    if expected is not None:
        check(set(names) == expected, f"{label}: holds {sorted(names)}, expected {sorted(expected)}")
    return {m.name: m for m in members}


# The bundles and files each format adds beside Grimlift.so (Linux) and
# Grimlift.dll (Windows); a bundle is checked by its top folder.
LINUX_FORMATS = {"clap": "Grimlift.clap", "lv2": "Grimlift.lv2", "vst3": "Grimlift.vst3"}
WINDOWS_FORMATS = {"clap": "Grimlift.clap", "vst3": "Grimlift.vst3"}


def check_linux_tarball(path, epoch, top, formats):
    check_gzip_header(path)
    with tarfile.open(path) as tar:
        expected = {top} | {f"{top}/{n}" for n in
                            ("Grimlift.so", "grimlift-render", "README.txt", "LICENSE", "COPYRIGHT")}
        members = check_tar(path, tar, epoch)
        names = set(members)
        for name in (LINUX_FORMATS[f] for f in formats):
            check(f"{top}/{name}" in names, f"{path}: no {name}")
            names = {n for n in names if n != f"{top}/{name}" and not n.startswith(f"{top}/{name}/")}
        check(names == expected, f"{path}: holds {sorted(names)}, expected {sorted(expected)}")
        check(members.get(f"{top}/Grimlift.so") is not None and members[f"{top}/Grimlift.so"].mode == 0o644,
              f"{path}: Grimlift.so is not 0644")
        check(members.get(f"{top}/grimlift-render") is not None and members[f"{top}/grimlift-render"].mode == 0o755,
              f"{path}: grimlift-render is not 0755")


def check_deb_data(path, epoch):
    with tarfile.open(path) as tar:
        members = check_tar(path, tar, epoch)
        check(members.get("./usr/lib/vst/Grimlift.so") is not None
              and members["./usr/lib/vst/Grimlift.so"].mode == 0o644, f"{path}: the plug-in is not 0644")


def check_zip(path, epoch, top, version, formats):
    expected = [f"{top}/"] + [f"{top}/{n}" for n in
                              ("COPYRIGHT.txt", "Grimlift.dll", "LICENSE.txt", "README.txt")]
    # DOS times count seconds in twos; zip rounds an odd second up.
    stamp = time.gmtime(epoch + epoch % 2)[:6]
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        for name in (WINDOWS_FORMATS[f] for f in formats if f in WINDOWS_FORMATS):
            check(any(n == f"{top}/{name}" or n.startswith(f"{top}/{name}/") for n in names),
                  f"{path}: no {name}")
            names = [n for n in names if n != f"{top}/{name}" and not n.startswith(f"{top}/{name}/")]
        check(names == expected, f"{path}: holds {names}, expected {expected}")
        for i in infos:
            check(i.date_time == stamp, f"{path}: {i.filename} dated {i.date_time}, not {stamp} (UTC)")
            check(i.extra == b"", f"{path}: {i.filename} has extra fields (owner, local times)")
            mode = i.external_attr >> 16 & 0o7777
            want = 0o755 if i.filename.endswith("/") else 0o644
            check(mode == want, f"{path}: {i.filename} has mode {oct(mode)}")
        for name in ("README.txt", "LICENSE.txt", "COPYRIGHT.txt"):
            text = z.read(f"{top}/{name}")
            check(text.count(b"\n") == text.count(b"\r\n"), f"{path}: {name} lacks Windows line ends")
        check(version.encode() in z.read(f"{top}/README.txt"), f"{path}: README.txt does not name {version}")
        check_dll(z.read(f"{top}/Grimlift.dll"), version)


def check_dll(data, version):
    pe = pefile.PE(data=data)
    check(os.getcwd().encode() not in data, f"Grimlift.dll names the build folder {os.getcwd()}")
    check(pe.FILE_HEADER.TimeDateStamp == 0, f"Grimlift.dll: link time stamp {pe.FILE_HEADER.TimeDateStamp}")
    check(pe.FILE_HEADER.PointerToSymbolTable == 0 and pe.FILE_HEADER.NumberOfSymbols == 0,
          "Grimlift.dll: not stripped (COFF symbol table)")
    sections = [s.Name.rstrip(b"\0").decode(errors="replace") for s in pe.sections]
    check(not any(s.startswith((".debug", "/")) for s in sections), f"Grimlift.dll: debug sections {sections}")
    strings = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    want = {"ProductName": "Grimlift", "CompanyName": "Velmo",
            "FileVersion": version, "ProductVersion": version}
    for key, value in want.items():
        check(strings.get(key) == value, f"Grimlift.dll: {key} is {strings.get(key)!r}, expected {value!r}")
    check(strings.get("FileDescription", "").strip() != "", "Grimlift.dll: no FileDescription")
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    check(fixed is not None, "Grimlift.dll: no fixed version information")
    if fixed is not None:
        major, minor, patch = (int(x) for x in version.split("."))
        check((fixed.FileVersionMS, fixed.FileVersionLS) == (major << 16 | minor, patch << 16),
              "Grimlift.dll: the numeric FILEVERSION does not match")


def main():
    epoch, version, tarball, zip_path, deb_data, formats = sys.argv[1:]
    epoch = int(epoch)
    formats = [f for f in formats.split(",") if f]
    top = f"Grimlift-{version}"
    check_linux_tarball(tarball, epoch, top, formats)
    check_zip(zip_path, epoch, top, version, formats)
    check_deb_data(deb_data, epoch)
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("archives: layout, owners, times, modes and the DLL's version resource as expected")


main()
