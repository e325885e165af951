// Billora: the invoicing program.  It takes no arguments; its database and user guide
// live beside the executable.

#include "app/application.h"
#include "app/frmmain.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
