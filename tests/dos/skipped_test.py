"""A test that cannot run in this build tree: says why, and is reported as skipped, or fails
under CI, where every test must run."""

import os
import sys

import dosbox_session


def main():
    reason = " ".join(sys.argv[1:])
    if os.environ.get("CI") == "true":
        dosbox_session.fail(reason)
    print(f"SKIP: {reason}")
    sys.exit(dosbox_session.SKIP_RETURN_CODE)


if __name__ == "__main__":
    main()
