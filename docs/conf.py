# Sphinx configuration of Zelbar's documentation. scripts/docs.sh builds it
# from a staging folder that holds these files, the README, the generated
# case-key page and the Python examples; the Python API comes from the
# docstrings of the package of a build (on PYTHONPATH).
import os
import re

import zelbar

project = "Zelbar"
author = "Zelbar developers"
copyright = "2026, Zelbar developers (MIT licence)"
version = release = zelbar.__version__

extensions = [
    "sphinx.ext.autodoc",
    "sphinx.ext.napoleon",
    "myst_parser",
    "sphinx_gallery.gen_gallery",
]
source_suffix = {".rst": "restructuredtext", ".md": "markdown"}
exclude_patterns = ["_build", "examples/*.py", "examples/README.txt"]
html_theme = "alabaster"
html_static_path = []
# The README's headings become the guide's sections, linkable by name.
myst_heading_anchors = 3

autodoc_default_options = {"members": True, "undoc-members": False, "show-inheritance": True}
autodoc_typehints = "signature"
# The compiled module's docstrings carry pybind11's signatures.
autodoc_docstring_signature = True
nitpicky = False

# The examples: each runs, and its figures are shown with its code.
sphinx_gallery_conf = {
    "examples_dirs": "examples",
    "gallery_dirs": "gallery",
    # host_example.py needs the C library's path; it is shown, not run.
    "filename_pattern": re.escape(os.sep) + r"(wheel_sweep|typed_example)\.py$",
    "download_all_examples": False,
    "remove_config_comments": True,
    "abort_on_example_error": True,
    "plot_gallery": "True",
}
