# The arrows between the layers, checked as the build is configured. Each layer
# has a rank and links only layers of a lower one, so two layers of one rank
# (io and deflate, formats and media, assets and package, the one build both
# front ends run, the game a package is tried in and the window's project
# state, the windows' handlers and the command-line tools' common part, the
# Linux and the Windows window) never use each other; an outside library is
# linked only by the layers that wrap it.
set(CRATEWRIGHT_LAYER_RANKS
  cw_log=0 cw_resources=0 cw_bytes=0 cw_text=0 cw_work=0
  cw_io=1 cw_deflate=1
  cw_zip=2
  cw_formats=3 cw_media=3
  cw_assets=4 cw_package=4 cw_inputs=4
  cw_check=5 cw_projectfile=5
  cw_makepk3=6 cw_game=6 cw_project=6
  cw_window=7 cw_cmdline=7
  cw_shell=8 cw_winshell=8
  cratewright=9 cratewright-pack=9 cratewright-check=9)
set(CRATEWRIGHT_OUTSIDE_LIBRARIES
  "PkgConfig::LIBZIP=cw_zip"
  "PkgConfig::LIBDEFLATE=cw_deflate"
  "PkgConfig::LIBJPEG=cw_media"
  "ZLIB::ZLIB=cw_zip"
  "nlohmann_json::nlohmann_json=cw_check"
  "PkgConfig::TOMLPLUSPLUS=cw_projectfile"
  "Threads::Threads=cw_work"
  "Qt6::Widgets=cw_shell"
  "comctl32=cw_winshell" "comdlg32=cw_winshell" "gdi32=cw_winshell" "ole32=cw_winshell" "shell32=cw_winshell" "uuid=cw_winshell"
  "windowscodecs=cw_winshell"
  "Qt6::Core=cratewright")

function(cratewright_check_arrows)
  foreach(entry IN LISTS CRATEWRIGHT_LAYER_RANKS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 layer)
    list(GET pair 1 rank)
    set(rank_${layer} ${rank})
    list(APPEND layers ${layer})
  endforeach()
  foreach(entry IN LISTS CRATEWRIGHT_OUTSIDE_LIBRARIES)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 library)
    list(GET pair 1 owners)
    set(owners_${library} ${owners})
  endforeach()
  foreach(layer IN LISTS layers)
    if(NOT TARGET ${layer})
      continue()  # not built for this system
    endif()
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${layer} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${layer} LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    foreach(used IN LISTS links)
      if(DEFINED rank_${used})
        if(NOT rank_${used} LESS rank_${layer})
          message(FATAL_ERROR "${layer} links ${used}: a layer links only layers below it (cmake/LayerArrows.cmake)")
        endif()
      elseif(DEFINED owners_${used})
        if(NOT layer IN_LIST owners_${used})
          message(FATAL_ERROR "${layer} links ${used}, which only ${owners_${used}} may link (cmake/LayerArrows.cmake)")
        endif()
      else()
        message(FATAL_ERROR "${layer} links ${used}, which cmake/LayerArrows.cmake does not place")
      endif()
    endforeach()
  endforeach()
endfunction()
