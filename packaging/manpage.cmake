# Writes a short manual page from a program's own --help text and a written description.
#   cmake -DPROGRAM=... -DNAME=... -DSECTION=6 -DSUMMARY=... -DDESCRIPTION=<file> -DVERSION=...
#         -DDATE=... -DOUT=<file> -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help ERROR_VARIABLE help_err RESULT_VARIABLE rc)
if(help STREQUAL "")
  set(help "${help_err}")
endif()
if(help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help printed nothing")
endif()
file(READ ${DESCRIPTION} description)

# roff: a backslash is written \e; a line starting with "." or "'" is protected by \&.
function(roff_escape in out)
  string(REPLACE "\\" "\\e" t "${in}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" t "${t}")
  set(${out} "${t}" PARENT_SCOPE)
endfunction()
roff_escape("${help}" help)
roff_escape("${description}" description)
string(TOUPPER ${NAME} upper)
string(REGEX REPLACE "-" "\\\\-" name_roff "${NAME}")
# A blank line in the description starts a new paragraph.
string(REGEX REPLACE "\n\n+" "\n.PP\n" description "${description}")
file(WRITE ${OUT} ".TH ${upper} ${SECTION} \"${DATE}\" \"klotski ${VERSION}\"\n"
  ".SH NAME\n${name_roff} \\- ${SUMMARY}\n"
  ".SH DESCRIPTION\n${description}\n"
  ".SH OPTIONS\nThe program's own summary of its options (\\fB${name_roff} \\-\\-help\\fR):\n"
  ".PP\n.nf\n${help}.fi\n"
  ".SH SEE ALSO\n\\fBklotski\\fR(6), \\fBklotski\\-solve\\fR(6), \\fBklotski\\-levels\\fR(6), \\fBklotski\\-leaderboard\\fR(8)\n")
