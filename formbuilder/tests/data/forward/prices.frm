VERSION 2.00
Begin Form frmPrices
	Caption = "Prices"
	Name                =    "frmPrices"
	Caption             =    "Prices"
	BackColor           =    -2147483648
	Width               =    9300
	Height              =    4573
	FormWidth           =    9300
	FormHeight          =    4573
	Begin Timer kdmTimer
		Name                =    "kdmTimer"
		Interval            =    100
		Enabled             =    0
		Left                =    200
		Top                 =    200
	End
	Begin Data dsPRODUCT
		Name                =    "dsPRODUCT"
		Caption             =    "PRODUCT"
		Width               =    2156
		Height              =    273
		DatabaseName        =    "products.mdb"
		Left                =    300
		Top                 =    500
	End
	Begin Label lblE1PROD_NAME
		Name                =    "lblE1PROD_NAME"
		Caption             =    "&Name && size"
		Alignment           =    0
		TabIndex            =    0
		Width               =    1400
		Height              =    273
		BackColor           =    16777215
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    823
	End
	Begin TextBox tbxE1PROD_NAME
		Name                =    "tbxE1PROD_NAME"
		Width               =    4800
		Height              =    273
		HelpContextID       =    1052
		FontBold            =    -1
		FontName            =    "Arial"
		FontSize            =    10
		MaxLength           =    40
		Alignment           =    0
		BackColor           =    16777215
		ForeColor           =    0
		TabIndex            =    1
		DataSource          =    "dsPRODUCT"
		DataField           =    "PROD_NAME"
		Left                =    1750
		Top                 =    823
	End
	Begin Label lblE1PROD_NO
		Name                =    "lblE1PROD_NO"
		Caption             =    "Pr&oduct no."
		Alignment           =    1
		TabIndex            =    2
		Width               =    1300
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    1146
	End
	Begin TextBox tbxE1PROD_NO
		Name                =    "tbxE1PROD_NO"
		Width               =    2000
		Height              =    273
		Alignment           =    2
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    3
		DataSource          =    "dsPRODUCT"
		DataField           =    "PROD_NO"
		Left                =    1750
		Top                 =    1146
	End
	Begin CommandButton cmdPRODUCTNew
		Name                =    "cmdPRODUCTNew"
		TabIndex            =    4
		Height              =    400
		Width               =    1100
		Caption             =    "New"
		Left                =    6600
		Top                 =    600
	End
	Begin CommandButton cmdPRODUCTUpdate
		Name                =    "cmdPRODUCTUpdate"
		TabIndex            =    5
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
		Left                =    6600
		Top                 =    1050
	End
	Begin CommandButton cmdPRODUCTDelete
		Name                =    "cmdPRODUCTDelete"
		TabIndex            =    6
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
		Left                =    6600
		Top                 =    1500
	End
	Begin Data dsPRICE_BREAK
		Name                =    "dsPRICE_BREAK"
		Caption             =    "PRICE_BREAK"
		Width               =    2577
		Height              =    273
		DatabaseName        =    "products.mdb"
		Left                =    300
		Top                 =    2200
	End
	Begin MSDBGrid.DBGrid grdPRICE_BREAK
		Name                =    "grdPRICE_BREAK"
		Width               =    3630
		Height              =    1250
		AllowAddNew         =    -1
		AllowUpdate         =    -1
		AllowRowSizing      =    -1
		AllowDelete         =    -1
		DataMode            =    0
		DataSource          =    "dsPRICE_BREAK"
		Left                =    300
		Top                 =    2523
	End
	Begin CommandButton cmdfrmPricesClose
		Name                =    "cmdfrmPricesClose"
		TabIndex            =    7
		Height              =    400
		Width               =    1100
		Left                =    7800
		Top                 =    200
		Caption             =    "Close"
	End
End
' Kadmo-Generated Global Declarations
Option Explicit
Dim bAbort As Integer
Dim bPopulated As Integer
Dim bFormLoaded As Integer
Dim nNoRepos As Integer
Dim kdmDBConn As Database
Dim FnErr As Integer
Dim nReposInProgress As Integer
Dim nButton As Integer
Dim bNoClick As Integer
Dim bPRODUCTBind As Integer
Dim sPRODUCT_Select As String
Dim bPRICE_BREAKBind As Integer
Dim sPRICE_BREAK_Select As String
Dim bPRODUCTUpdateFailed As Integer
Dim axPRODUCT_Ctrl(1) As Control
Dim abPRODUCT_Changed(1) As Integer
Dim bPRICE_BREAKUpdateFailed As Integer
Dim axPRICE_BREAK_Ctrl(0) As Control
Dim abPRICE_BREAK_Changed(0) As Integer

' Kadmo-Generated Form Level Procedure
Sub frmPrices_Repopulate()
'Kadmo Generated Code Section
	Screen.MousePointer = HOURGLASS
	nNoRepos = nNoRepos + 1
	bFormLoaded = True
	'Refresh minimal nodes
	dsPRODUCT.RecordSource = sPRODUCT_Select
	dsPRODUCT.Refresh
	PRODUCT_SetToScreen
	PRICE_BREAK_DoRefresh dsPRODUCT
	PRICE_BREAK_SetToScreen
	nNoRepos = nNoRepos - 1
	Screen.MousePointer = ARROW

End Sub

' Kadmo-Generated Form Level Procedure
Sub PRICE_BREAK_SetToScreen()
'Kadmo Generated Declarations
	Dim zTmpField As String
	Dim sMask As String
	Dim sValue As String
	Dim nResult As String

'Kadmo Generated Code Section
	If kd_DS_FieldsAvailable(dsPRICE_BREAK) Then
		bNoClick = True
		bNoClick = False
	End If
	PRICE_BREAK_Reset

End Sub

' Kadmo-Generated Form Level Procedure
Sub PRICE_BREAK_DoRefresh(ParentDataCtrl As Data)
'Kadmo Generated Code Section
	grdPRICE_BREAK.Enabled = False
		If dsPRICE_BREAK.EditMode <> dbEditNone Then
			kd_DS_Update Me, dsPRICE_BREAK, nNoRepos, bPRICE_BREAKUpdateFailed
		End If
		If ParentDataCtrl.EditMode <> DATA_EDITADD And kd_CurrRowExists(ParentDataCtrl) Then 
			'repopulate child data source
			dsPRICE_BREAK.RecordSource = sPRICE_BREAK_Select & "1=1 "
		Else
			'clear child data source
			nNoRepos = nNoRepos + 1
			dsPRICE_BREAK.Recordset.AddNew
			nNoRepos = nNoRepos - 1
			dsPRICE_BREAK.RecordSource = sPRICE_BREAK_Select & " 1=2 "
		End If
	dsPRICE_BREAK.Refresh
	grdPRICE_BREAK.Rebind
	grdPRICE_BREAK.Enabled = True

End Sub

' Kadmo-Generated Form Level Procedure
Sub PRODUCT_Reset()
'Kadmo Generated Code Section
	bPRODUCTBind = False
	If bFormLoaded Then
		kd_ClearChangedFlags axPRODUCT_Ctrl(), abPRODUCT_Changed()
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub PRICE_BREAK_Reset()
'Kadmo Generated Code Section
	bPRICE_BREAKBind = False
	If bFormLoaded Then
		kd_ClearChangedFlags axPRICE_BREAK_Ctrl(), abPRICE_BREAK_Changed()
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub PRODUCT_SetToScreen()
'Kadmo Generated Declarations
	Dim zTmpField As String
	Dim sMask As String
	Dim sValue As String
	Dim nResult As String

'Kadmo Generated Code Section
	If kd_DS_FieldsAvailable(dsPRODUCT) Then
		dsPRODUCT.UpdateControls
		bNoClick = True
		bNoClick = False
	End If
	PRODUCT_Reset

End Sub

Sub Form_Load()
' Kadmo Generated Declarations 
	Dim lWindowStyle As Long

' Kadmo Generated Code Section 
	Screen.MousePointer = HOURGLASS
	bFormLoaded = FALSE
	On Error GoTo load_handler
	Set kdmDBConn = OpenDatabase("products.mdb",FALSE,FALSE,"")
	If bAbort Then
		On Error GoTo 0
		Unload Me
		Exit Sub
	End If
	lWindowStyle = GetWindowLong(tbxE1PROD_NAME.hWnd, GWL_STYLE)
	lWindowStyle = lWindowStyle Or ES_UPPERCASE
	lWindowStyle = SetWindowLong(tbxE1PROD_NAME.hWnd, GWL_STYLE, lWindowStyle)
	dsPRODUCT.Connect = kdmDBConn.Connect
	dsPRICE_BREAK.Connect = kdmDBConn.Connect
	sPRODUCT_Select = "SELECT PROD_NAME,PROD_NO FROM PRODUCT"
	sPRICE_BREAK_Select = "SELECT MIN_QTY,UNIT_PRICE FROM PRICE_BREAK WHERE "
	dsPRICE_BREAK.RecordSource = sPRICE_BREAK_Select & " 1=2 "
	Screen.MousePointer = ARROW
	kdmTimer.Enabled = True
	Exit Sub

load_handler:
	Select Case Err
	Case 3059 'canceled by user
		bAbort = True
		Resume Next

	Case Else
		Select Case kd_ErrorPrompt(Err, "", 0, "")
			Case vbYes:
				Resume
			Case vbNo:
				bAbort = True
				Resume Next
		End Select
	End Select

End Sub

Sub kdmTimer_Timer()
' Kadmo Generated Code Section
	If kd_ObjectSet(dsPRODUCT) = False Then Exit Sub
	If kd_ObjectSet(dsPRICE_BREAK) = False Then Exit Sub
	kdmTimer.Enabled = False
	Set axPRODUCT_Ctrl(0) = tbxE1PROD_NO
	Set axPRODUCT_Ctrl(1) = tbxE1PROD_NAME
	frmPrices_Repopulate
	grdPRICE_BREAK.Columns.Item("MIN_QTY").Caption = "From ""quantity"""
	grdPRICE_BREAK.Columns.Item("UNIT_PRICE").Caption = "Unit price"

End Sub

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Declarations
	Static DisplayFieldTranslate(2) As TranslateItem
	Static nDFTransCount As Integer
	Dim sBuff As String
	Dim sValue As String
	Dim nResult As Integer
	Dim nMax As Integer
	Dim nIndex As Integer
	On Error Goto dsPRODUCT_ValidationErrorHandler


' Kadmo Generated Code Section
	If bPRODUCTBind Then
		Save = True
	End If


	'Update all child data sources
	If kd_ActionNeedsUpdate(Action) Then
		kd_DS_Update Me, dsPRICE_BREAK, nNoRepos, bPRICE_BREAKUpdateFailed
		If bPRICE_BREAKUpdateFailed Then GoTo PRODUCT_BadData
	End If

	nDFTransCount = 0
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


	If bFormLoaded And Save Then
		kd_SetEditMode dsPRODUCT
		kd_SaveChangedFlags axPRODUCT_Ctrl(), abPRODUCT_Changed()
		If tbxE1PROD_NO.Text = "" Then
			Beep
			MsgBox("PROD_NO is a required field; record not saved!")
			GoTo PRODUCT_BadData
		End If
		If nDFTransCount > 0 Then
			FnErr = kdmDoDisplayFieldTranslation(dsPRODUCT, DisplayFieldTranslate(), nDFTransCount)
		End If

		nMax = UBound(axPRODUCT_Ctrl)
		For nIndex = LBound(axPRODUCT_Ctrl) To nMax
			 If TypeOf axPRODUCT_Ctrl(nIndex) Is TextBox Or TypeOf axPRODUCT_Ctrl(nIndex) Is MaskEdBox Then
				axPRODUCT_Ctrl(nIndex).Text = Trim(axPRODUCT_Ctrl(nIndex).Text)
				axPRODUCT_Ctrl(nIndex).DataChanged = True
			End If
		Next
	End If

	If Save = True Then
		bPRODUCTUpdateFailed = False
		nNoRepos = nNoRepos + 1
		dsPRODUCT.UpdateRecord
		nNoRepos = nNoRepos - 1
		If bPRODUCTUpdateFailed Then GoTo PRODUCT_BadData
		Save = False
	End If
	bPRODUCTBind = False
	Exit Sub

PRODUCT_BadData:
	Save = False
	bPRODUCTUpdateFailed = True
	If Action = DATA_ACTIONCLOSE Or Action = DATA_ACTIONUNLOAD Then
		Beep
		nButton = MsgBox("Changed data will be lost.  Do you wish to continue?", vbYesNo)
		If nButton = vbNo Then
			Action = DATA_ACTIONCANCEL
		Else
			bPRODUCTUpdateFailed = False
			bPRODUCTBind = False
			kd_ClearChangedFlags axPRODUCT_Ctrl(), abPRODUCT_Changed()
		End If
	Else
		Action = DATA_ACTIONCANCEL
	End If
	Exit Sub

dsPRODUCT_ValidationErrorHandler:
		kd_RestoreChangedFlags axPRODUCT_Ctrl(), abPRODUCT_Changed()
	bPRODUCTUpdateFailed = True
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub dsPRODUCT_Reposition()
' Kadmo Generated Declarations
	Dim ds As Data

' Kadmo Generated Code Section
	If dsPRODUCT.EditMode = DATA_EDITNONE Then
 		nNoRepos = nNoRepos + 1
		If dsPRODUCT.Recordset.RecordCount = 0 Then
			dsPRODUCT.Recordset.AddNew
 		End If
		nNoRepos = nNoRepos - 1
	End If
	If nNoRepos Then Exit Sub


	On Error Goto dsPRODUCT_RepositionErrorHandler

	If bFormLoaded Then
		Screen.MousePointer = HOURGLASS
		Set ds = dsPRICE_BREAK
		PRICE_BREAK_DoRefresh dsPRODUCT
		Screen.MousePointer = ARROW
	End If

	PRODUCT_SetToScreen
	Exit Sub

dsPRODUCT_RepositionErrorHandler:
	If Err = 3021 Then
		If Not ds Is Nothing Then ds.Recordset.AddNew
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub tbxE1PROD_NAME_GotFocus()
' Kadmo Generated Code Section
'  Autoselect text when control gets focus 
	tbxE1PROD_NAME.SelStart = 0
	tbxE1PROD_NAME.SelLength = 64000

End Sub

Sub tbxE1PROD_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsPRODUCT

End Sub

Sub tbxE1PROD_NO_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsPRODUCT

End Sub

Sub cmdPRODUCTNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
	If Not bPRODUCTUpdateFailed Then
		tbxE1PROD_NAME.SetFocus
		PRODUCT_SetToScreen
	End If

End Sub

Sub cmdPRODUCTUpdate_Click()
' Kadmo Generated Code Section
	If dsPRODUCT.EditMode = dbEditAdd Then
		bPRODUCTBind = True
	End If
	If dsPRODUCT.EditMode <> dbEditNone Then
		kd_DS_Update Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
		If Not bPRODUCTUpdateFailed Then PRODUCT_SetToScreen
	End If

End Sub

Sub cmdPRODUCTDelete_Click()
' Kadmo Generated Code Section
	PRODUCT_Reset
	kd_DeleteButton dsPRODUCT
	tbxE1PROD_NAME.SetFocus    'set focus to first field of datasource

End Sub

Sub dsPRICE_BREAK_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Declarations
	Static DisplayFieldTranslate(2) As TranslateItem
	Static nDFTransCount As Integer
	Dim sBuff As String
	Dim sValue As String
	Dim nResult As Integer
	Dim nMax As Integer
	Dim nIndex As Integer
	On Error Goto dsPRICE_BREAK_ValidationErrorHandler


' Kadmo Generated Code Section
	If bPRICE_BREAKBind Then
		Save = True
	End If


	If kd_PreValidate(dsPRICE_BREAK, Action, Save) Then
		Exit Sub
	End If


	If Save = True And Action <> DATA_ACTIONUPDATE Then
		bPRICE_BREAKUpdateFailed = False
		nNoRepos = nNoRepos + 1
		dsPRICE_BREAK.UpdateRecord
		nNoRepos = nNoRepos - 1
		If bPRICE_BREAKUpdateFailed Then GoTo PRICE_BREAK_BadData
		Save = False
	End If
	bPRICE_BREAKBind = False
	Exit Sub

PRICE_BREAK_BadData:
	Save = False
	bPRICE_BREAKUpdateFailed = True
	If Action = DATA_ACTIONCLOSE Or Action = DATA_ACTIONUNLOAD Then
		Beep
		nButton = MsgBox("Changed data will be lost.  Do you wish to continue?", vbYesNo)
		If nButton = vbNo Then
			Action = DATA_ACTIONCANCEL
		Else
			bPRICE_BREAKUpdateFailed = False
			bPRICE_BREAKBind = False
			kd_ClearChangedFlags axPRICE_BREAK_Ctrl(), abPRICE_BREAK_Changed()
		End If
	Else
		Action = DATA_ACTIONCANCEL
	End If
	Exit Sub

dsPRICE_BREAK_ValidationErrorHandler:
	bPRICE_BREAKUpdateFailed = True
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub dsPRICE_BREAK_Reposition()
' Kadmo Generated Declarations
	Dim ds As Data

' Kadmo Generated Code Section
	If nNoRepos Then Exit Sub


	PRICE_BREAK_SetToScreen
	Exit Sub

dsPRICE_BREAK_RepositionErrorHandler:
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub grdPRICE_BREAK_Change()
' Kadmo Generated Code Section
	bPRICE_BREAKBind = True
	kd_SetEditMode dsPRICE_BREAK

End Sub

Sub cmdfrmPricesClose_Click()
' Kadmo Generated Code Section
	On Error GoTo cmdClose_ErrorHandler
	Unload Me
	Exit Sub

cmdClose_ErrorHandler:
Resume Next

End Sub

