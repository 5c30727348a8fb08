VERSION 2.00
Begin Form frmStock
	Caption = "Stock"
	Name                =    "frmStock"
	Caption             =    "Stock"
	BackColor           =    -2147483648
	Width               =    9215
	Height              =    6980
	FormWidth           =    8800
	FormHeight          =    6095
	Begin SSPanel kdmSSPanel
		Name                =    "kdmSSPanel"
		Caption             =    ""
		Height              =    10131
		Width               =    9300
		Top                 =    0
		Left                =    0
		BackColor           =    12632256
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
			DatabaseName        =    "stock.mdb"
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
		Begin Label lblE1DESCRIPTION
			Name                =    "lblE1DESCRIPTION"
			Caption             =    "Description"
			Alignment           =    0
			TabIndex            =    2
			Width               =    1100
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    1146
		End
		Begin TextBox tbxE1DESCRIPTION
			Name                =    "tbxE1DESCRIPTION"
			Width               =    4800
			Height              =    900
			ScrollBars          =    2
			MultiLine           =    -1
			Alignment           =    0
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    3
			DataSource          =    "dsPRODUCT"
			DataField           =    "DESCRIPTION"
			Left                =    1750
			Top                 =    1146
		End
		Begin Label lblE1DISCONTINUED
			Name                =    "lblE1DISCONTINUED"
			Caption             =    "Status"
			Alignment           =    0
			TabIndex            =    4
			Width               =    700
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    2096
		End
		Begin CheckBox chkE1DISCONTINUED
			Name                =    "chkE1DISCONTINUED"
			Width               =    364
			Height              =    273
			Appearance          =    1
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    5
			Caption             =    "Yes"
			Left                =    1750
			Top                 =    2096
		End
		Begin Label lblE1CATEGORY
			Name                =    "lblE1CATEGORY"
			Caption             =    "Category"
			Alignment           =    0
			TabIndex            =    6
			Width               =    900
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    2419
		End
		Begin ComboBox cbxE1CATEGORY
			Name                =    "cbxE1CATEGORY"
			Width               =    1952
			Height              =    1092
			Sorted              =    -1
			Style               =    1
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    7
			Left                =    1750
			Top                 =    2419
		End
		Begin Label lblE1PACKAGING
			Name                =    "lblE1PACKAGING"
			Caption             =    "Packed as"
			Alignment           =    0
			TabIndex            =    8
			Width               =    1000
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    3561
		End
		Begin ListBox lbxE1PACKAGING
			Name                =    "lbxE1PACKAGING"
			Width               =    1600
			Height              =    1092
			Columns             =    2
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    9
			Left                =    1750
			Top                 =    3561
		End
		Begin Label lblE1PHOTO
			Name                =    "lblE1PHOTO"
			Caption             =    "Photo"
			Alignment           =    0
			TabIndex            =    10
			Width               =    600
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    4703
		End
		Begin PictureBox picE1PHOTO
			Name                =    "picE1PHOTO"
			Width               =    1400
			Height              =    900
			Align               =    0
			AutoRedraw          =    0
			AutoSize            =    -1
			BorderStyle         =    0
			ClipControls        =    0
			DrawMode            =    13
			DrawStyle           =    0
			DrawWidth           =    1
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    11
			DataSource          =    "dsPRODUCT"
			DataField           =    "PHOTO"
			Left                =    1750
			Top                 =    4703
		End
		Begin Label lblE1STOCK_LEVEL
			Name                =    "lblE1STOCK_LEVEL"
			Caption             =    "Stock"
			Alignment           =    0
			TabIndex            =    12
			Width               =    600
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    5653
		End
		Begin GaugeLib.Gauge gauE1STOCK_LEVEL
			Name                =    "gauE1STOCK_LEVEL"
			Width               =    960
			Height              =    720
			Max                 =    500
			Min                 =    1
			NeedleWidth         =    2
			Style               =    2
			AutoSize            =    0
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    13
			Left                =    1750
			Top                 =    5653
		End
		Begin Image imgE1THUMBNAIL
			Name                =    "imgE1THUMBNAIL"
			Width               =    960
			Height              =    720
			BorderStyle         =    1
			DataSource          =    "dsPRODUCT"
			DataField           =    "THUMBNAIL"
			Left                =    1750
			Top                 =    6423
		End
		Begin Label lblE1PROD_NO
			Name                =    "lblE1PROD_NO"
			Caption             =    "Pr&oduct no."
			Alignment           =    1
			TabIndex            =    14
			Width               =    1300
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    7193
		End
		Begin TextBox tbxE1PROD_NO
			Name                =    "tbxE1PROD_NO"
			Width               =    2000
			Height              =    273
			Alignment           =    2
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    15
			DataSource          =    "dsPRODUCT"
			DataField           =    "PROD_NO"
			Left                =    1750
			Top                 =    7193
		End
		Begin CommandButton cmdPRODUCTNew
			Name                =    "cmdPRODUCTNew"
			TabIndex            =    16
			Height              =    400
			Width               =    1100
			Caption             =    "New"
			Left                =    6600
			Top                 =    600
		End
		Begin CommandButton cmdPRODUCTUpdate
			Name                =    "cmdPRODUCTUpdate"
			TabIndex            =    17
			Height              =    400
			Width               =    1100
			Caption             =    "Update"
			Left                =    6600
			Top                 =    1050
		End
		Begin CommandButton cmdPRODUCTDelete
			Name                =    "cmdPRODUCTDelete"
			TabIndex            =    18
			Height              =    400
			Width               =    1100
			Caption             =    "Delete"
			Left                =    6600
			Top                 =    1500
		End
		Begin Data dsCUSTOMER
			Name                =    "dsCUSTOMER"
			Caption             =    "CUSTOMER"
			Width               =    2328
			Height              =    273
			DatabaseName        =    "stock.mdb"
			Left                =    300
			Top                 =    7766
		End
		Begin Label lblE2CUST_NAME
			Name                =    "lblE2CUST_NAME"
			Caption             =    "Customer Name"
			Alignment           =    0
			TabIndex            =    19
			Width               =    1500
			Height              =    273
			BackColor           =    16777215
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    8089
		End
		Begin TextBox tbxE2CUST_NAME
			Name                =    "tbxE2CUST_NAME"
			Width               =    3600
			Height              =    273
			FontName            =    "Arial"
			FontSize            =    10
			Alignment           =    0
			BackColor           =    16777215
			ForeColor           =    0
			TabIndex            =    20
			DataSource          =    "dsCUSTOMER"
			DataField           =    "CUST_NAME"
			Left                =    1850
			Top                 =    8089
		End
		Begin Label lblE2REGION
			Name                =    "lblE2REGION"
			Caption             =    "Region"
			Alignment           =    0
			TabIndex            =    21
			Width               =    700
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    8412
		End
		Begin ComboBox cbxE2REGION
			Name                =    "cbxE2REGION"
			Width               =    1187
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    22
			Left                =    1850
			Top                 =    8412
		End
		Begin Label lblE2CONTACT_NAME
			Name                =    "lblE2CONTACT_NAME"
			Caption             =    "Contact Name"
			Alignment           =    0
			TabIndex            =    23
			Width               =    1400
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    8735
		End
		Begin TextBox tbxE2CONTACT_NAME
			Name                =    "tbxE2CONTACT_NAME"
			Width               =    2400
			Height              =    273
			Alignment           =    0
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    24
			DataSource          =    "dsCUSTOMER"
			DataField           =    "CONTACT NAME"
			Left                =    1850
			Top                 =    8735
		End
		Begin Label lblE2CUST_ID
			Name                =    "lblE2CUST_ID"
			Caption             =    "Customer Id"
			Alignment           =    0
			TabIndex            =    25
			Width               =    1200
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			BackStyle           =    0
			Left                =    300
			Top                 =    9058
		End
		Begin TextBox tbxE2CUST_ID
			Name                =    "tbxE2CUST_ID"
			Width               =    2000
			Height              =    273
			Alignment           =    0
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    26
			DataSource          =    "dsCUSTOMER"
			DataField           =    "CUST_ID"
			Left                =    1850
			Top                 =    9058
		End
		Begin CommandButton cmdCUSTOMERNew
			Name                =    "cmdCUSTOMERNew"
			TabIndex            =    27
			Height              =    400
			Width               =    1100
			Caption             =    "New"
			Left                =    5500
			Top                 =    7866
		End
		Begin CommandButton cmdCUSTOMERUpdate
			Name                =    "cmdCUSTOMERUpdate"
			TabIndex            =    28
			Height              =    400
			Width               =    1100
			Caption             =    "Update"
			Left                =    5500
			Top                 =    8316
		End
		Begin CommandButton cmdCUSTOMERDelete
			Name                =    "cmdCUSTOMERDelete"
			TabIndex            =    29
			Height              =    400
			Width               =    1100
			Caption             =    "Delete"
			Left                =    5500
			Top                 =    8766
		End
		Begin CommandButton cmdfrmStockClose
			Name                =    "cmdfrmStockClose"
			TabIndex            =    30
			Height              =    400
			Width               =    1100
			Left                =    7800
			Top                 =    200
			Caption             =    "Close"
		End
	End
	Begin HScrollBar kdmHScrollBar
		Name                =    "kdmHScrollBar"
		Left                =    0
		Top                 =    10131
		Width               =    9555
		Height              =    255
	End
	Begin VScrollBar kdmVScrollBar
		Name                =    "kdmVScrollBar"
		Left                =    9300
		Top                 =    0
		Width               =    255
		Height              =    10131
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
Dim Product_Categories_List(3) As ListItem
Dim Pack_Sizes_List(3) As ListItem
Dim Yes_No_List(2) As ListItem
Dim bPRODUCTBind As Integer
Dim sPRODUCT_Select As String
Dim bCUSTOMERBind As Integer
Dim sCUSTOMER_Select As String
Dim bPRODUCTUpdateFailed As Integer
Dim axPRODUCT_Ctrl(3) As Control
Dim abPRODUCT_Changed(3) As Integer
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
		kdmGetNewListField cbxE2REGION, dsCUSTOMER, "REGION", Regions_List(), bNoClick
		bNoClick = False
	End If
	CUSTOMER_Reset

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
Sub frmStock_Repopulate()
'Kadmo Generated Code Section
	Screen.MousePointer = HOURGLASS
	nNoRepos = nNoRepos + 1
	bFormLoaded = True
	'Refresh minimal nodes
	dsPRODUCT.RecordSource = sPRODUCT_Select
	dsPRODUCT.Refresh
	PRODUCT_SetToScreen
	dsCUSTOMER.RecordSource = sCUSTOMER_Select
	dsCUSTOMER.Refresh
	CUSTOMER_SetToScreen
	nNoRepos = nNoRepos - 1
	Screen.MousePointer = ARROW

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
		chkE1DISCONTINUED.Value = kd_CB_FieldXlateValue(chkE1DISCONTINUED, dsPRODUCT.Recordset.Fields("DISCONTINUED"), "Y", "N")
		kdmGetNewListField cbxE1CATEGORY, dsPRODUCT, "CATEGORY", Product_Categories_List(), bNoClick
		kdmGetNewListField lbxE1PACKAGING, dsPRODUCT, "PACKAGING", Pack_Sizes_List(), bNoClick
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
	Set kdmDBConn = OpenDatabase("stock.mdb",FALSE,FALSE,"")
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
	Product_Categories_List(0).DisplayVal = "Hardware"
	Product_Categories_List(0).DataVal = "HW"
	Product_Categories_List(1).DisplayVal = "Garden & Outdoor"
	Product_Categories_List(1).DataVal = "GO"
	Product_Categories_List(2).DisplayVal = "Kitchen"
	Product_Categories_List(2).DataVal = "KI"
	Pack_Sizes_List(0).DisplayVal = "Single"
	Pack_Sizes_List(0).DataVal = "1"
	Pack_Sizes_List(1).DisplayVal = "Box of 12"
	Pack_Sizes_List(1).DataVal = "12"
	Pack_Sizes_List(2).DisplayVal = "Pallet"
	Pack_Sizes_List(2).DataVal = "P"
	Yes_No_List(0).DisplayVal = "Yes"
	Yes_No_List(0).DataVal = "Y"
	Yes_No_List(1).DisplayVal = "No"
	Yes_No_List(1).DataVal = "N"
	lWindowStyle = GetWindowLong(tbxE1PROD_NAME.hWnd, GWL_STYLE)
	lWindowStyle = lWindowStyle Or ES_UPPERCASE
	lWindowStyle = SetWindowLong(tbxE1PROD_NAME.hWnd, GWL_STYLE, lWindowStyle)
	kd_LoadList cbxE1CATEGORY, Product_Categories_List()
	kd_LoadList lbxE1PACKAGING, Pack_Sizes_List()
	dsPRODUCT.Connect = kdmDBConn.Connect
	kd_LoadList cbxE2REGION, Regions_List()
	dsCUSTOMER.Connect = kdmDBConn.Connect
	sPRODUCT_Select = "SELECT PROD_NAME,DESCRIPTION,DISCONTINUED,CATEGORY,PACKAGING,PHOTO,STOCK_LEVEL,THUMBNAIL,PROD_NO FROM PRODUCT"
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

Sub Form_Resize()
' Kadmo Generated Code Section 
	' Position the scroll bars:
	kdmHScrollBar.Left = 0
	kdmVScrollBar.Top = 0
	If kdmSSPanel.Width > ScaleWidth Then
		kdmHScrollBar.Top = ScaleHeight - kdmHScrollBar.Height
	Else
		kdmHScrollBar.Top = ScaleHeight
	End If
	If kdmSSPanel.Height > kdmHScrollBar.Top Then
		kdmVScrollBar.Left = ScaleWidth - kdmVScrollBar.Width
		If kdmSSpanel.Width > kdmVScrollBar.Left Then
			kdmHScrollBar.Top = ScaleHeight - kdmHScrollBar.Height
		End If
	Else
		kdmVScrollBar.Left = ScaleWidth
	End If
	kdmHScrollBar.Width = ScaleWidth
	kdmVScrollBar.Height = kdmHScrollBar.Top
	' Set the scroll bar ranges
	kdmHScrollBar.Max = kdmSSPanel.Width - kdmVScrollBar.Left
	kdmVScrollBar.Max = kdmSSPanel.Height - kdmHScrollBar.Top
	kdmHScrollBar.SmallChange = Abs(kdmHScrollBar.Max / 16) + 1
	kdmHScrollBar.LargeChange = Abs(kdmHScrollBar.Max / 4) + 1
	kdmVScrollBar.SmallChange = Abs(kdmVScrollBar.Max / 16) + 1
	kdmVScrollBar.LargeChange = Abs(kdmVScrollBar.Max / 4) + 1
	kdmHScrollBar.ZOrder 0
	kdmVScrollBar.ZOrder 0

End Sub

Sub kdmTimer_Timer()
' Kadmo Generated Code Section
	If kd_ObjectSet(dsPRODUCT) = False Then Exit Sub
	If kd_ObjectSet(dsCUSTOMER) = False Then Exit Sub
	kdmTimer.Enabled = False
	Set axPRODUCT_Ctrl(0) = tbxE1PROD_NO
	Set axPRODUCT_Ctrl(1) = chkE1DISCONTINUED
	Set axPRODUCT_Ctrl(2) = tbxE1DESCRIPTION
	Set axPRODUCT_Ctrl(3) = tbxE1PROD_NAME
	Set axCUSTOMER_Ctrl(0) = tbxE2CUST_ID
	Set axCUSTOMER_Ctrl(1) = tbxE2CONTACT_NAME
	Set axCUSTOMER_Ctrl(2) = tbxE2CUST_NAME
	frmStock_Repopulate

End Sub

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Declarations
	Static DisplayFieldTranslate(9) As TranslateItem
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


	nDFTransCount = 0
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


	If bFormLoaded And Save Then
		kd_SetEditMode dsPRODUCT
		kd_SaveChangedFlags axPRODUCT_Ctrl(), abPRODUCT_Changed()
			dsPRODUCT.Recordset.Fields("DISCONTINUED") = kd_CB_ControlXlateValue(chkE1DISCONTINUED, dsPRODUCT.Recordset.Fields("DISCONTINUED"), "Y", "N")
		FnErr = kdmSetNewListField(cbxE1CATEGORY, dsPRODUCT, "CATEGORY", Product_Categories_List(), True, bNoClick)
		If FnErr = False Then
			Beep
			MsgBox("Not a valid value for field CATEGORY; record not saved!")
			GoTo PRODUCT_BadData
		End If
		FnErr = kdmSetNewListField(lbxE1PACKAGING, dsPRODUCT, "PACKAGING", Pack_Sizes_List(), False, bNoClick)
		If FnErr = False Then
			Beep
			MsgBox("Not a valid value for field PACKAGING; record not saved!")
			GoTo PRODUCT_BadData
		End If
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
		If IsNull(dsPRODUCT.Recordset.Fields("STOCK_LEVEL")) Then
			gauE1STOCK_LEVEL.Value = kd_NullValue(dsPRODUCT.Recordset.Fields("STOCK_LEVEL"))
		Else
			gauE1STOCK_LEVEL.Value = dsPRODUCT.Recordset.Fields("STOCK_LEVEL")
		End If
	End If

	PRODUCT_SetToScreen
	Exit Sub

dsPRODUCT_RepositionErrorHandler:
	If Err = 3021 Then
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

Sub tbxE1DESCRIPTION_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsPRODUCT

End Sub

Sub chkE1DISCONTINUED_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub cbxE1CATEGORY_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub cbxE1CATEGORY_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub lbxE1PACKAGING_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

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
		FnErr = kdmSetNewListField(cbxE2REGION, dsCUSTOMER, "REGION", Regions_List(), False, bNoClick)
		If FnErr = False Then
			Beep
			MsgBox("Not a valid value for field REGION; record not saved!")
			GoTo CUSTOMER_BadData
		End If
		If tbxE2CUST_ID.Text = "" Then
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

Sub tbxE2CUST_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub cbxE2REGION_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bCUSTOMERBind = True
		kd_SetEditMode dsCUSTOMER
	End If

End Sub

Sub cbxE2REGION_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
	If bFormLoaded Then
		bCUSTOMERBind = True
		kd_SetEditMode dsCUSTOMER
	End If

End Sub

Sub tbxE2CONTACT_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub tbxE2CUST_ID_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub cmdCUSTOMERNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsCUSTOMER, nNoRepos, bCUSTOMERUpdateFailed
	If Not bCUSTOMERUpdateFailed Then
		tbxE2CUST_NAME.SetFocus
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
	tbxE2CUST_NAME.SetFocus    'set focus to first field of datasource

End Sub

Sub cmdfrmStockClose_Click()
' Kadmo Generated Code Section
	On Error GoTo cmdClose_ErrorHandler
	Unload Me
	Exit Sub

cmdClose_ErrorHandler:
Resume Next

End Sub

Sub kdmHScrollBar_Change()
' Kadmo Generated Code Section
	kdmSSPanel.Left = -kdmHScrollBar.Value

End Sub

Sub kdmVScrollBar_Change()
' Kadmo Generated Code Section
	kdmSSPanel.Top = -kdmVScrollBar.Value

End Sub

