# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS), once the package's files are staged in
# CPACK_TEMPORARY_INSTALL_DIRECTORY: writes CPACK_LUMA_SHLIBS_LOCAL into debian/shlibs.local
# there. CPack's DEB generator runs dpkg-shlibdeps in that folder, which takes a library's
# dependency from debian/shlibs.local before the library package's own symbols or shlibs file,
# and then removes the folder's debian/, so the file never ships.
file(WRITE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/debian/shlibs.local" "${CPACK_LUMA_SHLIBS_LOCAL}\n")
