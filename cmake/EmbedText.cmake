# Writes INPUT into OUTPUT as C++ data: an unsigned char array named SYMBOL
# holding the file's bytes (not zero-terminated) and its length in
# SYMBOL_len. The file must be ASCII with LF line ends.
#   cmake -DINPUT=file -DOUTPUT=file.cc -DSYMBOL=name -P EmbedText.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR length "${hex_length} / 2")
if(hex MATCHES "^(..)*(0d|[89a-f].)")
  message(FATAL_ERROR "${INPUT}: only ASCII with LF line ends may be embedded")
endif()
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
extern unsigned char ${SYMBOL}[];
extern unsigned int ${SYMBOL}_len;
unsigned char ${SYMBOL}[] = {
  ${bytes}
};
unsigned int ${SYMBOL}_len = ${length};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
