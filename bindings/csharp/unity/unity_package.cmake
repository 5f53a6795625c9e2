# Writes the C# binding as a Unity package, in Unity's package layout:
#   package.json
#   Runtime/Orrery.cs, Runtime/OrreryRecord.g.cs,
#   Runtime/OrreryJson.cs, Runtime/OrreryWorlds.cs,
#   Runtime/OrreryWorlds.g.cs                     the binding, its records, systems read back, worlds
#   Runtime/OrreryParameters.cs,
#   Runtime/OrreryParameters.g.cs                 the model's parameters
#   Runtime/Orrery.asmdef                         the binding's own assembly
#   Plugins/Linux/x86_64/liborrery.so             the library, for Linux players and editors
#   Plugins/Windows/x86_64/orrery.dll             the library, for Windows players and editors
# and a .meta beside every file and folder, as a package that Unity cannot
# write into needs: each with a GUID made from its path (the same in every
# build), the two libraries marked for their platform and processor.
#   cmake -DOUTPUT=<folder> -DSOURCE_DIR=<tree> -DVERSION=5.0.0
#         -DLINUX_LIBRARY=<liborrery.so.N> -DWINDOWS_LIBRARY=<orrery.dll> -P unity_package.cmake
foreach(v OUTPUT SOURCE_DIR VERSION LINUX_LIBRARY WINDOWS_LIBRARY)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "unity_package: ${v} is not set")
  endif()
endforeach()
foreach(library LINUX_LIBRARY WINDOWS_LIBRARY)
  if(NOT EXISTS "${${library}}")
    message(FATAL_ERROR "unity_package: ${library} ${${library}} does not exist")
  endif()
endforeach()
set(here ${CMAKE_CURRENT_LIST_DIR})
set(name com.orrery.orrery)

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT}/Runtime ${OUTPUT}/Plugins/Linux/x86_64 ${OUTPUT}/Plugins/Windows/x86_64)

# A GUID of 32 hexadecimal digits from the path within the package.
function(guid_of path out)
  string(MD5 digest "${name}/${path}")
  set(${out} ${digest} PARENT_SCOPE)
endfunction()

function(plain_meta path)
  guid_of(${path} guid)
  if(IS_DIRECTORY ${OUTPUT}/${path})
    file(WRITE ${OUTPUT}/${path}.meta "fileFormatVersion: 2\nguid: ${guid}\nfolderAsset: yes\nDefaultImporter:\n  externalObjects: {}\n  userData: \n  assetBundleName: \n  assetBundleVariant: \n")
  elseif(path MATCHES "\\.cs$")
    file(WRITE ${OUTPUT}/${path}.meta "fileFormatVersion: 2\nguid: ${guid}\nMonoImporter:\n  externalObjects: {}\n  serializedVersion: 2\n  defaultReferences: []\n  executionOrder: 0\n  icon: {instanceID: 0}\n  userData: \n  assetBundleName: \n  assetBundleVariant: \n")
  elseif(path MATCHES "\\.asmdef$")
    file(WRITE ${OUTPUT}/${path}.meta "fileFormatVersion: 2\nguid: ${guid}\nAssemblyDefinitionImporter:\n  externalObjects: {}\n  userData: \n  assetBundleName: \n  assetBundleVariant: \n")
  else()
    file(WRITE ${OUTPUT}/${path}.meta "fileFormatVersion: 2\nguid: ${guid}\nTextScriptImporter:\n  externalObjects: {}\n  userData: \n  assetBundleName: \n  assetBundleVariant: \n")
  endif()
endfunction()

# A native plugin's importer settings: on for one operating system's 64-bit
# players and its editor, off for every other platform.
function(plugin_meta path os standalone)
  guid_of(${path} guid)
  set(exclude_linux 1)
  set(exclude_windows 1)
  if(os STREQUAL "Linux")
    set(exclude_linux 0)
  else()
    set(exclude_windows 0)
  endif()
  file(WRITE ${OUTPUT}/${path}.meta "fileFormatVersion: 2
guid: ${guid}
PluginImporter:
  externalObjects: {}
  serializedVersion: 2
  iconMap: {}
  executionOrder: {}
  defineConstraints: []
  isPreloaded: 0
  isOverridable: 0
  isExplicitlyReferenced: 0
  validateReferences: 1
  platformData:
  - first:
      : Any
    second:
      enabled: 0
      settings:
        Exclude Editor: 0
        Exclude Linux64: ${exclude_linux}
        Exclude OSXUniversal: 1
        Exclude Win: 1
        Exclude Win64: ${exclude_windows}
  - first:
      Any: 
    second:
      enabled: 0
      settings: {}
  - first:
      Editor: Editor
    second:
      enabled: 1
      settings:
        CPU: x86_64
        DefaultValueInitialized: true
        OS: ${os}
  - first:
      Standalone: ${standalone}
    second:
      enabled: 1
      settings:
        CPU: x86_64
  userData: 
  assetBundleName: 
  assetBundleVariant: 
")
endfunction()

configure_file(${here}/package.json.in ${OUTPUT}/package.json @ONLY)
file(COPY_FILE ${SOURCE_DIR}/bindings/csharp/Orrery.cs ${OUTPUT}/Runtime/Orrery.cs)
file(COPY_FILE ${SOURCE_DIR}/bindings/csharp/OrreryRecord.g.cs ${OUTPUT}/Runtime/OrreryRecord.g.cs)
file(COPY_FILE ${SOURCE_DIR}/bindings/csharp/OrreryJson.cs ${OUTPUT}/Runtime/OrreryJson.cs)
file(COPY_FILE ${SOURCE_DIR}/bindings/csharp/OrreryWorlds.cs ${OUTPUT}/Runtime/OrreryWorlds.cs)
file(COPY_FILE ${SOURCE_DIR}/bindings/csharp/OrreryWorlds.g.cs ${OUTPUT}/Runtime/OrreryWorlds.g.cs)
file(COPY_FILE ${SOURCE_DIR}/bindings/csharp/OrreryParameters.cs ${OUTPUT}/Runtime/OrreryParameters.cs)
file(COPY_FILE ${SOURCE_DIR}/bindings/csharp/OrreryParameters.g.cs ${OUTPUT}/Runtime/OrreryParameters.g.cs)
file(COPY_FILE ${here}/Orrery.asmdef ${OUTPUT}/Runtime/Orrery.asmdef)
file(COPY_FILE ${LINUX_LIBRARY} ${OUTPUT}/Plugins/Linux/x86_64/liborrery.so)
file(COPY_FILE ${WINDOWS_LIBRARY} ${OUTPUT}/Plugins/Windows/x86_64/orrery.dll)

foreach(path package.json Runtime Runtime/Orrery.cs Runtime/OrreryRecord.g.cs Runtime/OrreryJson.cs Runtime/OrreryWorlds.cs
             Runtime/OrreryWorlds.g.cs Runtime/OrreryParameters.cs Runtime/OrreryParameters.g.cs Runtime/Orrery.asmdef Plugins Plugins/Linux
             Plugins/Linux/x86_64 Plugins/Windows Plugins/Windows/x86_64)
  plain_meta(${path})
endforeach()
plugin_meta(Plugins/Linux/x86_64/liborrery.so Linux Linux64)
plugin_meta(Plugins/Windows/x86_64/orrery.dll Windows Win64)
message(STATUS "unity_package: ${OUTPUT}")
