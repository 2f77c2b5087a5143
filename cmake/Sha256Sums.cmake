# Run by cpack once it has made its packages (CPACK_POST_BUILD_SCRIPTS): writes
# SHA256SUMS beside them, in the form `sha256sum -c SHA256SUMS` checks, for
# them and for CPACK_CRATEWRIGHT_ALSO_SUMMED, files made beside them otherwise.
# The packages are still in cpack's own folder; they are copied as they are to
# CPACK_PACKAGE_DIRECTORY next.
set(files ${CPACK_PACKAGE_FILES} ${CPACK_CRATEWRIGHT_ALSO_SUMMED})
set(folder ${CPACK_PACKAGE_DIRECTORY})
set(sums "")
foreach(file ${files})
  file(SHA256 ${file} sum)
  get_filename_component(name ${file} NAME)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${folder}/SHA256SUMS "${sums}")
message(STATUS "Checksums: ${folder}/SHA256SUMS")
