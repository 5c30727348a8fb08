// A tabular, updatable DataWindow source over table EMP as the wizard writes one, line by line,
// which the checker accepts; the tests change one line of it at a time.
#pragma once

#include <string>
#include <vector>

// Builds a small accepted source with one vector element per source line, so a test can replace
// one element and know which line an error must name: index i becomes line i + 1 once JoinLines
// has put the elements together. Adjacent literals with no comma between them form a single
// element, so a comma added or lost shifts the indexes the tests use, such as lines[7] for the
// "Name" text object.
inline std::vector<std::string> GoodSourceLines() {
    return {
        "release 6;",
        "datawindow(units=1 color=16777215  processing=0)",
        "table(column=(type=long update=yes name=ID dbname=\"EMP.ID\"    )",
        "column=(type=char(20) update=yes name=NAME dbname=\"EMP.NAME\"  initial= \" \" "
        "validation= \"len(name) > 0\" validationmsg= \"Say ~\"who~\" ~~ please\" "
        "values= \"Ann\tA/Bob\tB/\"   )",
        "retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") "
        "COLUMN(NAME=~\"EMP.NAME~\") )\"  update=\"EMP\" updatewhere=1 updatekeyinplace=no )",
        "text( band= header alignment= \"1\" text= \"Id ~\"no~\"\" border= \"0\" color=\"0\" "
        "x= \"10\" y= \"10\" height= \"20\" width= \"40\"  font.face=\"Arial\" "
        "font.height=\"-10\" font.weight=\"400\" font.pitch=\"2\" font.charset=\"0\" "
        "font.italic=\"0\" background.mode=\"1\")",
        "column( band= detail id= 1 alignment= \"1\" tabsequence= 10 border= \"0\" color=\"0\" "
        "x= \"10\" y= \"10\" height= \"17\" width= \"40\"   format= \"[general]\" name=ID   "
        "edit.autoselect= yes edit.case= any edit.limit= 0  font.face=\"Arial\" "
        "font.height=\"-10\" background.mode= \"1\")",
        "text( band= header alignment= \"0\" text= \"Name\" border= \"0\" color=\"0\" "
        "x= \"60\" y= \"10\" height= \"20\" width= \"140\"  background.mode=\"1\")",
        "column( band= detail id= 2 alignment= \"0\" tabsequence= 20 border= \"0\" color=\"0\" "
        "x= \"60\" y= \"10\" height= \"17\" width= \"140\"   format= \"[general]\" name=NAME   "
        "edit.name= \" \" ddlb.limit= 20 ddlb.allowedit= no ddlb.case= upper "
        "accelerator=\"N\" background.mode= \"1\")",
        "detail (height= 37)",
        "header (height= 40)",
    };
}

// The newline follows the last element too. The interface test cuts three characters off the end
// and counts on losing that newline, the closing parenthesis and the last digit of the header
// height. An empty vector gives an empty string.
inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}
