#!/usr/bin/python3
"""Packs the party release's zip so that the same files always give the same
archive: the entries in the order given, each dated by the release's day
(or by SOURCE_DATE_EPOCH where it is set) as a plain DOS file, deflated at
the highest level, with no owner, permissions or extra time fields.
    make_zip.py OUT.zip DATE FOLDER NAME...   (DATE: YYYY-MM-DD)"""
import datetime
import os
import sys
import zipfile

# The DOS attribute of a file to be archived, and DOS as the system the
# entries come from, which every unpacker reads.
ARCHIVE_ATTRIBUTE = 0x20
DOS = 0


def entry_time(day):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        moment = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    else:
        moment = datetime.datetime.strptime(day, "%Y-%m-%d")
    # A zip's dates start in 1980 and count seconds in twos.
    moment = max(moment.replace(tzinfo=None), datetime.datetime(1980, 1, 1))
    return (moment.year, moment.month, moment.day, moment.hour, moment.minute,
            moment.second // 2 * 2)


def main():
    out, day, folder, *names = sys.argv[1:]
    when = entry_time(day)
    partial = out + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, when)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = DOS
            entry.external_attr = ARCHIVE_ATTRIBUTE
            with open(os.path.join(folder, name), "rb") as data:
                archive.writestr(entry, data.read(), compresslevel=9)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
