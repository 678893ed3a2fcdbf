# What a desktop needs besides the program (menu entry, icons, man page, AppStream data,
# bash completion) and the Debian package built from it by `make package`.
include(GNUInstallDirs)

set(DAYLEAF_ASSETS ${PROJECT_SOURCE_DIR}/assets)
# The menu entry, the icon and the AppStream data are all named by the application ID, which
# desktops match the window, its notifications and the software centre's entry by.
set(DAYLEAF_ICON ${DAYLEAF_ASSETS}/${DAYLEAF_APP_ID}.svg)

install(FILES ${DAYLEAF_ASSETS}/${DAYLEAF_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DAYLEAF_ASSETS}/${DAYLEAF_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DAYLEAF_ASSETS}/dayleaf.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dayleaf)
install(FILES ${DAYLEAF_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The fixed-size icons are drawn from the SVG, so there is one picture to edit.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    set(icon_files)
    foreach(size 16 22 24 32 48 64 128 256)
        set(icon_dir ${PROJECT_BINARY_DIR}/icons/${size}x${size})
        set(icon ${icon_dir}/${DAYLEAF_APP_ID}.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${DAYLEAF_ICON}
            DEPENDS ${DAYLEAF_ICON} VERBATIM)
        list(APPEND icon_files ${icon})
        install(FILES ${icon}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(dayleaf_icons ALL DEPENDS ${icon_files})
else()
    message(STATUS "rsvg-convert not found: only the 32x32 and scalable icons are installed")
    install(FILES ${DAYLEAF_ASSETS}/dayleaf-32.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
            RENAME ${DAYLEAF_APP_ID}.png)
endif()

find_program(SCDOC scdoc)
if(SCDOC)
    set(man_page ${PROJECT_BINARY_DIR}/man/dayleaf.1.gz)
    # gzip -n keeps the package reproducible: no name or time stamp in the archive.
    add_custom_command(OUTPUT ${man_page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND sh -c "\"$0\" < \"$1\" | gzip -9n > \"$2\"" ${SCDOC}
                ${PROJECT_SOURCE_DIR}/docs/dayleaf.1.scd ${man_page}
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/dayleaf.1.scd VERBATIM)
    add_custom_target(dayleaf_man ALL DEPENDS ${man_page})
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(STATUS "scdoc not found: the man page is not built")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dayleaf)
set(CPACK_PACKAGE_VENDOR Dayleaf)
set(CPACK_PACKAGE_CONTACT "Dayleaf maintainers <maintainers@dayleaf.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desk calendar and diary")
# Each line within 80 columns, as Debian's tools show it.
set(CPACK_PACKAGE_DESCRIPTION
    "One window shows a month, the events of the selected day below it and a\n"
    "free notes pad beside it. Events and notes are kept in two plain text files\n"
    "in a diary folder. When minimised, Dayleaf lives in the notification area.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})

# The package's own documents: who holds the copyright and under which terms, and the
# changelog, made from the AppStream releases at build time (gzip -n: no name or time
# stamp in the archive, so the package is reproducible).
set(DAYLEAF_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${DAYLEAF_ASSETS}/copyright DESTINATION ${DAYLEAF_DOCDIR})
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND sh -c "\"$0\" \"$1\" \"$2\" \"$3\" \"$4\" \"$5\" > \"$6.tmp\" && gzip -9n < \"$6.tmp\" > \"$6\""
            ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/make-changelog
            ${DAYLEAF_ASSETS}/${DAYLEAF_APP_ID}.metainfo.xml ${CPACK_PACKAGE_NAME}
            ${PROJECT_VERSION} ${CPACK_PACKAGE_CONTACT} ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/make-changelog
            ${DAYLEAF_ASSETS}/${DAYLEAF_APP_ID}.metainfo.xml
    VERBATIM)
add_custom_target(dayleaf_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${DAYLEAF_DOCDIR})

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins at run time, so the linker cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Dayleaf's own translations are built into it; Qt's standard buttons take qtbase's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
include(CPack)
