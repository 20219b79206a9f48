# Ceres Solver for the libraries that solve least squares (fit, curves):
# include this in their folder in place of find_package(Ceres).
#
# A program links the generic BLAS and LAPACK (libblas.so.3, liblapack.so.3),
# which each of Debian's BLAS implementations provides, so that its package
# depends on none of them in particular: the search for SuiteSparse's BLAS
# takes the generic one, whichever implementation this machine has chosen,
# and Debian's Ceres package drops the ATLAS libraries (libf77blas, libatlas)
# that it names from the machine it was built on.
set(BLA_VENDOR Generic)
find_package(Ceres REQUIRED)
get_target_property(zelbar_ceres_links Ceres::ceres INTERFACE_LINK_LIBRARIES)
list(FILTER zelbar_ceres_links EXCLUDE REGEX "/lib(f77blas|atlas)\\.so$")
set_target_properties(Ceres::ceres PROPERTIES INTERFACE_LINK_LIBRARIES "${zelbar_ceres_links}")
