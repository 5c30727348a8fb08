VERSION 2.00
Begin Form frmCustomer
	Caption = "Customers"
	Name                =    "frmCustomer"
	Caption             =    "Customers"
	BackColor           =    -2147483648
	Width               =    8200
	Height              =    2865
	FormWidth           =    8200
	FormHeight          =    2865
	Begin Timer kdmTimer
		Name                =    "kdmTimer"
		Interval            =    100
		Enabled             =    0
		Left                =    200
		Top                 =    200
	End
	Begin Data dsCUSTOMER
		Name                =    "dsCUSTOMER"
		Caption             =    "CUSTOMER"
		Width               =    2328
		Height              =    273
		DatabaseName        =    "sales.mdb"
		Left                =    300
		Top                 =    500
	End
	Begin Label lblE1CUST_NAME
		Name                =    "lblE1CUST_NAME"
		Caption             =    "Customer Name"
		Alignment           =    0
		TabIndex            =    0
		Width               =    1500
		Height              =    273
		BackColor           =    16777215
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    823
	End
	Begin TextBox tbxE1CUST_NAME
		Name                =    "tbxE1CUST_NAME"
		Width               =    3600
		Height              =    273
		FontName            =    "Arial"
		FontSize            =    10
		Alignment           =    0
		BackColor           =    16777215
		ForeColor           =    0
		TabIndex            =    1
		DataSource          =    "dsCUSTOMER"
		DataField           =    "CUST_NAME"
		Left                =    1850
		Top                 =    823
	End
	Begin Label lblE1REGION
		Name                =    "lblE1REGION"
		Caption             =    "Region"
		Alignment           =    0
		TabIndex            =    2
		Width               =    700
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    1146
	End
	Begin ComboBox cbxE1REGION
		Name                =    "cbxE1REGION"
		Width               =    1187
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    3
		Left                =    1850
		Top                 =    1146
	End
	Begin Label lblE1CONTACT_NAME
		Name                =    "lblE1CONTACT_NAME"
		Caption             =    "Contact Name"
		Alignment           =    0
		TabIndex            =    4
		Width               =    1400
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    1469
	End
	Begin TextBox tbxE1CONTACT_NAME
		Name                =    "tbxE1CONTACT_NAME"
		Width               =    2400
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    5
		DataSource          =    "dsCUSTOMER"
		DataField           =    "CONTACT NAME"
		Left                =    1850
		Top                 =    1469
	End
	Begin Label lblE1CUST_ID
		Name                =    "lblE1CUST_ID"
		Caption             =    "Customer Id"
		Alignment           =    0
		TabIndex            =    6
		Width               =    1200
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    1792
	End
	Begin TextBox tbxE1CUST_ID
		Name                =    "tbxE1CUST_ID"
		Width               =    2000
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    7
		DataSource          =    "dsCUSTOMER"
		DataField           =    "CUST_ID"
		Left                =    1850
		Top                 =    1792
	End
	Begin CommandButton cmdCUSTOMERNew
		Name                =    "cmdCUSTOMERNew"
		TabIndex            =    8
		Height              =    400
		Width               =    1100
		Caption             =    "New"
		Left                =    5500
		Top                 =    600
	End
	Begin CommandButton cmdCUSTOMERUpdate
		Name                =    "cmdCUSTOMERUpdate"
		TabIndex            =    9
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
		Left                =    5500
		Top                 =    1050
	End
	Begin CommandButton cmdCUSTOMERDelete
		Name                =    "cmdCUSTOMERDelete"
		TabIndex            =    10
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
		Left                =    5500
		Top                 =    1500
	End
	Begin CommandButton cmdfrmCustomerClose
		Name                =    "cmdfrmCustomerClose"
		TabIndex            =    11
		Height              =    400
		Width               =    1100
		Left                =    6700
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
Dim Regions_List(3) As ListItem
Dim bCUSTOMERBind As Integer
Dim sCUSTOMER_Select As String
Dim bCUSTOMERUpdateFailed As Integer
Dim axCUSTOMER_Ctrl(2) As Control
Dim abCUSTOMER_Changed(2) As Integer

' Kadmo-Generated Form Level Procedure
Sub CUSTOMER_Reset()
'Kadmo Generated Code Section
	bCUSTOMERBind = False
	If bFormLoaded Then
		kd_ClearChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub CUSTOMER_SetToScreen()
'Kadmo Generated Declarations
	Dim zTmpField As String
	Dim sMask As String
	Dim sValue As String
	Dim nResult As String

'Kadmo Generated Code Section
	If kd_DS_FieldsAvailable(dsCUSTOMER) Then
		dsCUSTOMER.UpdateControls
		bNoClick = True
		kdmGetNewListField cbxE1REGION, dsCUSTOMER, "REGION", Regions_List(), bNoClick
		bNoClick = False
	End If
	CUSTOMER_Reset

End Sub

' Kadmo-Generated Form Level Procedure
Sub frmCustomer_Repopulate()
'Kadmo Generated Code Section
	Screen.MousePointer = HOURGLASS
	nNoRepos = nNoRepos + 1
	bFormLoaded = True
	'Refresh minimal nodes
	dsCUSTOMER.RecordSource = sCUSTOMER_Select
	dsCUSTOMER.Refresh
	CUSTOMER_SetToScreen
	nNoRepos = nNoRepos - 1
	Screen.MousePointer = ARROW

End Sub

Sub Form_Load()
' Kadmo Generated Code Section 
	Screen.MousePointer = HOURGLASS
	bFormLoaded = FALSE
	On Error GoTo load_handler
	Set kdmDBConn = OpenDatabase("sales.mdb",FALSE,FALSE,"ODBC;DSN=Sales")
	If bAbort Then
		On Error GoTo 0
		Unload Me
		Exit Sub
	End If
	Regions_List(0).DisplayVal = "North"
	Regions_List(0).DataVal = "N"
	Regions_List(1).DisplayVal = "South"
	Regions_List(1).DataVal = "S"
	Regions_List(2).DisplayVal = "Far ""East"""
	Regions_List(2).DataVal = "F"
	kd_LoadList cbxE1REGION, Regions_List()
	dsCUSTOMER.Connect = kdmDBConn.Connect
	sCUSTOMER_Select = "SELECT CUST_NAME,REGION,[CONTACT NAME],CUST_ID FROM CUSTOMER"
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
	If kd_ObjectSet(dsCUSTOMER) = False Then Exit Sub
	kdmTimer.Enabled = False
	Set axCUSTOMER_Ctrl(0) = tbxE1CUST_ID
	Set axCUSTOMER_Ctrl(1) = tbxE1CONTACT_NAME
	Set axCUSTOMER_Ctrl(2) = tbxE1CUST_NAME
	frmCustomer_Repopulate

End Sub

Sub dsCUSTOMER_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Declarations
	Static DisplayFieldTranslate(4) As TranslateItem
	Static nDFTransCount As Integer
	Dim sBuff As String
	Dim sValue As String
	Dim nResult As Integer
	Dim nMax As Integer
	Dim nIndex As Integer
	On Error Goto dsCUSTOMER_ValidationErrorHandler


' Kadmo Generated Code Section
	If bCUSTOMERBind Then
		Save = True
	End If


	nDFTransCount = 0
	If kd_PreValidate(dsCUSTOMER, Action, Save) Then
		Exit Sub
	End If


	If bFormLoaded And Save Then
		kd_SetEditMode dsCUSTOMER
		kd_SaveChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
		FnErr = kdmSetNewListField(cbxE1REGION, dsCUSTOMER, "REGION", Regions_List(), False, bNoClick)
		If FnErr = False Then
			Beep
			MsgBox("Not a valid value for field REGION; record not saved!")
			GoTo CUSTOMER_BadData
		End If
		If tbxE1CUST_ID.Text = "" Then
			Beep
			MsgBox("CUST_ID is a required field; record not saved!")
			GoTo CUSTOMER_BadData
		End If
		If nDFTransCount > 0 Then
			FnErr = kdmDoDisplayFieldTranslation(dsCUSTOMER, DisplayFieldTranslate(), nDFTransCount)
		End If

		nMax = UBound(axCUSTOMER_Ctrl)
		For nIndex = LBound(axCUSTOMER_Ctrl) To nMax
			 If TypeOf axCUSTOMER_Ctrl(nIndex) Is TextBox Or TypeOf axCUSTOMER_Ctrl(nIndex) Is MaskEdBox Then
				axCUSTOMER_Ctrl(nIndex).Text = Trim(axCUSTOMER_Ctrl(nIndex).Text)
				axCUSTOMER_Ctrl(nIndex).DataChanged = True
			End If
		Next
	End If

	If Save = True Then
		bCUSTOMERUpdateFailed = False
		nNoRepos = nNoRepos + 1
		dsCUSTOMER.UpdateRecord
		nNoRepos = nNoRepos - 1
		If bCUSTOMERUpdateFailed Then GoTo CUSTOMER_BadData
		Save = False
	End If
	bCUSTOMERBind = False
	Exit Sub

CUSTOMER_BadData:
	Save = False
	bCUSTOMERUpdateFailed = True
	If Action = DATA_ACTIONCLOSE Or Action = DATA_ACTIONUNLOAD Then
		Beep
		nButton = MsgBox("Changed data will be lost.  Do you wish to continue?", vbYesNo)
		If nButton = vbNo Then
			Action = DATA_ACTIONCANCEL
		Else
			bCUSTOMERUpdateFailed = False
			bCUSTOMERBind = False
			kd_ClearChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
		End If
	Else
		Action = DATA_ACTIONCANCEL
	End If
	Exit Sub

dsCUSTOMER_ValidationErrorHandler:
		kd_RestoreChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
	bCUSTOMERUpdateFailed = True
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub dsCUSTOMER_Reposition()
' Kadmo Generated Declarations
	Dim ds As Data

' Kadmo Generated Code Section
	If dsCUSTOMER.EditMode = DATA_EDITNONE Then
 		nNoRepos = nNoRepos + 1
		If dsCUSTOMER.Recordset.RecordCount = 0 Then
			dsCUSTOMER.Recordset.AddNew
 		End If
		nNoRepos = nNoRepos - 1
	End If
	If nNoRepos Then Exit Sub


	CUSTOMER_SetToScreen
	Exit Sub

dsCUSTOMER_RepositionErrorHandler:
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub tbxE1CUST_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub cbxE1REGION_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bCUSTOMERBind = True
		kd_SetEditMode dsCUSTOMER
	End If

End Sub

Sub cbxE1REGION_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
	If bFormLoaded Then
		bCUSTOMERBind = True
		kd_SetEditMode dsCUSTOMER
	End If

End Sub

Sub tbxE1CONTACT_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub tbxE1CUST_ID_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub cmdCUSTOMERNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsCUSTOMER, nNoRepos, bCUSTOMERUpdateFailed
	If Not bCUSTOMERUpdateFailed Then
		tbxE1CUST_NAME.SetFocus
		CUSTOMER_SetToScreen
	End If

End Sub

Sub cmdCUSTOMERUpdate_Click()
' Kadmo Generated Code Section
	If dsCUSTOMER.EditMode = dbEditAdd Then
		bCUSTOMERBind = True
	End If
	If dsCUSTOMER.EditMode <> dbEditNone Then
		kd_DS_Update Me, dsCUSTOMER, nNoRepos, bCUSTOMERUpdateFailed
		If Not bCUSTOMERUpdateFailed Then CUSTOMER_SetToScreen
	End If

End Sub

Sub cmdCUSTOMERDelete_Click()
' Kadmo Generated Code Section
	CUSTOMER_Reset
	kd_DeleteButton dsCUSTOMER
	tbxE1CUST_NAME.SetFocus    'set focus to first field of datasource

End Sub

Sub cmdfrmCustomerClose_Click()
' Kadmo Generated Code Section
	On Error GoTo cmdClose_ErrorHandler
	Unload Me
	Exit Sub

cmdClose_ErrorHandler:
Resume Next

End Sub

