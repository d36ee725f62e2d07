# The desktop integration (menu entry, icons, AppStream metadata) and the Debian package.
# `cmake --install` to any prefix lays out the same tree as the package under /usr.

set(VELMO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/resources/packaging)
set(VELMO_APP_ID fr.velmo.Velmo)

# PNG icons for the menus that do not draw SVG, rendered at build time from the one SVG.
find_package(Qt6 REQUIRED COMPONENTS Svg)
add_executable(make_icons tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE Qt6::Gui Qt6::Svg)
set(VELMO_ICON_SIZES 16 32 48 64 128 256)
set(VELMO_ICON_THEME ${CMAKE_BINARY_DIR}/icons/hicolor)
set(VELMO_ICON_PNGS)
foreach(size ${VELMO_ICON_SIZES})
    list(APPEND VELMO_ICON_PNGS ${VELMO_ICON_THEME}/${size}x${size}/apps/velmo.png)
endforeach()
add_custom_command(
    OUTPUT ${VELMO_ICON_PNGS}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:make_icons> ${VELMO_PACKAGING_DIR}/velmo.svg ${VELMO_ICON_THEME} ${VELMO_ICON_SIZES}
    DEPENDS make_icons ${VELMO_PACKAGING_DIR}/velmo.svg
    COMMENT "Rendu des icônes PNG"
    VERBATIM)
add_custom_target(velmo_icons ALL DEPENDS ${VELMO_ICON_PNGS})

# The same SVG compiled in: the icon of the program's windows (VelmoApplication::setupIdentity).
qt_add_resources(velmo_ui velmo_icon
    PREFIX "/velmo"
    BASE ${VELMO_PACKAGING_DIR}
    FILES ${VELMO_PACKAGING_DIR}/velmo.svg)

# The manual page and the changelog, gzip'd without name nor time stamp; the changelog of a
# package without a Debian revision (native) is changelog.gz, in the Debian format.
set(VELMO_DOC_BUILD ${CMAKE_BINARY_DIR}/doc)
configure_file(${VELMO_PACKAGING_DIR}/velmo.1 ${VELMO_DOC_BUILD}/velmo.1 @ONLY)
add_custom_command(
    OUTPUT ${VELMO_DOC_BUILD}/velmo.1.gz ${VELMO_DOC_BUILD}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${VELMO_PACKAGING_DIR}/changelog ${VELMO_DOC_BUILD}/changelog
    COMMAND gzip -9nkf ${VELMO_DOC_BUILD}/velmo.1 ${VELMO_DOC_BUILD}/changelog
    DEPENDS ${VELMO_DOC_BUILD}/velmo.1 ${VELMO_PACKAGING_DIR}/changelog
    COMMENT "Compression de la page de manuel et du journal des versions"
    VERBATIM)
add_custom_target(velmo_doc ALL DEPENDS ${VELMO_DOC_BUILD}/velmo.1.gz ${VELMO_DOC_BUILD}/changelog.gz)
install(FILES ${VELMO_DOC_BUILD}/velmo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELMO_PACKAGING_DIR}/copyright ${VELMO_DOC_BUILD}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmo)

install(FILES ${VELMO_PACKAGING_DIR}/velmo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMO_PACKAGING_DIR}/${VELMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELMO_PACKAGING_DIR}/velmo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${VELMO_ICON_THEME}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# `make deb`: velmo_<version>_amd64.deb, its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velmo)
set(CPACK_PACKAGE_CONTACT "Velmo <support@velmo.fr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "le juste taux horaire de votre entreprise")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velmo.fr)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's French buttons, the screens' fonts,
# the SVG engine that draws the windows' icon. xdg-open opens the guide.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmo aide l'artisan et le patron d'une petite entreprise de services à
calculer le taux horaire à facturer pour couvrir ses frais généraux, payer
ses cotisations sociales et se verser le bénéfice souhaité, puis établit
les devis à partir de leur prix de revient.")
include(CPack)

# Installs to a temporary prefix, validates the menu entry, the metadata and the manual page,
# asks the program its version and usage, starts it; then builds the package for lintian.
add_test(NAME package_install
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/installed.sh ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND}
            ${CMAKE_BINARY_DIR} ${VELMO_APP_ID} ${VELMO_ICON_SIZES})
set_tests_properties(package_install PROPERTIES TIMEOUT 300)
