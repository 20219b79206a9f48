"""``python -m zelbar COMMAND ...``: the zelbar command line, run by the
package's compiled module, so that an installation of the Python package
alone has it (``python -m zelbar run CASE.json`` prints what ``zelbar run
CASE.json`` prints)."""
import sys
from typing import List, Optional

from . import _zelbar


def main(argv: Optional[List[str]] = None) -> int:
    """Runs the command line with ``argv`` (default: the process's arguments) and gives its exit status."""
    args = sys.argv[1:] if argv is None else list(argv)
    # Python's buffered output first, so that the two streams keep their order.
    sys.stdout.flush()
    sys.stderr.flush()
    return _zelbar.run_command_line(args)


if __name__ == "__main__":
    sys.exit(main())
