# What a Linux desktop needs beside the program: the menu entry, its AppStream
# metadata, the icon in the hicolor theme, the manual page, the sample
# pictures, and the data root's folders with the two check pictures. The
# Debian package (debian/, built by debhelper) installs the same tree.
#
# The data root is fixed when the program is built, so its folders install to
# that absolute path, not under the prefix: `cmake --install` writes to the real
# data root unless DESTDIR moves the whole tree elsewhere. The Debian package
# turns that part off (QUORVELO_INSTALL_DATA_ROOT): what lies in the data root
# is the administrator's (the group, the modes, the pictures), so the package
# declares the group and the folders and fills in missing pictures, leaves
# what is there alone, and purging takes it away.

if(WIN32)
  include("${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake")
  return()
endif()

include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
  # The hicolor theme files icons by square size. The 64 x 64 picture goes in
  # as it is; the 93 x 61 one keeps its own pixels, centred on a transparent
  # 96 x 96 square, rather than being stretched to a size it was not drawn at.
  add_executable(quorvelo_pad_icon "${PROJECT_SOURCE_DIR}/resources/linux/pad-icon.cpp")
  set_target_properties(quorvelo_pad_icon PROPERTIES OUTPUT_NAME quorvelo-pad-icon)
  target_link_libraries(quorvelo_pad_icon PRIVATE Qt6::Gui quorvelo::warnings)

  set(_quorvelo_icons "${CMAKE_BINARY_DIR}/linux-icons")
  add_custom_command(
    OUTPUT "${_quorvelo_icons}/96/quorvelo-config.png"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_quorvelo_icons}/96"
    COMMAND quorvelo_pad_icon "${CMAKE_BINARY_DIR}/artwork/app-93x61.png"
            "${_quorvelo_icons}/96/quorvelo-config.png" 96
    DEPENDS quorvelo_pad_icon quorvelo_artwork_files "${CMAKE_BINARY_DIR}/artwork/app-93x61.png"
    COMMENT "Centring the wide application icon on a 96 x 96 square"
    VERBATIM
  )
  # In "all": `cmake --install` builds nothing, so the icon must be ready.
  add_custom_target(quorvelo_linux_icons ALL DEPENDS "${_quorvelo_icons}/96/quorvelo-config.png")

  install(FILES "${CMAKE_BINARY_DIR}/artwork/app-64.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps"
          RENAME quorvelo-config.png)
  install(FILES "${_quorvelo_icons}/96/quorvelo-config.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/96x96/apps")
  # Software centres find the program by its AppStream id, which the desktop
  # entry's name repeats.
  install(FILES "${PROJECT_SOURCE_DIR}/resources/linux/com.quorvelo.config.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${PROJECT_SOURCE_DIR}/resources/linux/com.quorvelo.config.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  configure_file("${PROJECT_SOURCE_DIR}/resources/linux/quorvelo-config.1.in"
                 "${CMAKE_BINARY_DIR}/quorvelo-config.1" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/quorvelo-config.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# The tool never creates its folders, so installing does. On its home platform
# the tool runs as administrator; here the administrators are the members of
# one system group: "Dados" is root's and the group's, mode 2775, so members
# can replace each other's saves and nobody else can write or put anything
# there. The folders are made root's, 0755, and a script run after them gives
# "Dados" to the group (or says why it cannot). IMAGEM only holds pictures the
# tool reads, and stays root's.
set(QUORVELO_ADMIN_GROUP "quorvelo" CACHE STRING
    "System group whose members may change the schedule (owns the Dados folder)")
if(QUORVELO_INSTALL_DATA_ROOT)
  install(DIRECTORY DESTINATION "${QUORVELO_DATA_ROOT}/Dados" COMPONENT DataRoot)
  install(DIRECTORY DESTINATION "${QUORVELO_DATA_ROOT}/IMAGEM" COMPONENT DataRoot)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/DataFolderOwner.cmake.in"
                 "${CMAKE_BINARY_DIR}/DataFolderOwner.cmake" @ONLY)
  install(SCRIPT "${CMAKE_BINARY_DIR}/DataFolderOwner.cmake" COMPONENT DataRoot)
endif()
